// Switches the process to a locale whose decimal mark is a comma for the
// lifetime of the guard, as some hosts do, and restores the previous one.
#pragma once

#include <clocale>
#include <string>

namespace testing_support {

class CommaLocale {
public:
    CommaLocale() {
        const char* current = std::setlocale(LC_ALL, nullptr);
        previous = current ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"}) {
            if (std::setlocale(LC_ALL, name) && *std::localeconv()->decimal_point == ',') {
                switched = true;
                return;
            }
        }
        std::setlocale(LC_ALL, previous.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_ALL, previous.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return switched; }

private:
    std::string previous;
    bool switched = false;
};

}  // namespace testing_support
