/*
 * Turns the parser's own tables into a man page and a bash completion script, both returned as
 * strings. Hidden commands and options, those with an empty group, are left out of both. The man
 * page walks all commands, nested ones included, and sends its free text through roff, which
 * escapes it and protects the starts of lines. The completion script lists the commands for the
 * first word, then picks a case by that word to offer options, inner commands and file names.
 */
#include "host/cli/manual.h"

#include <CLI/CLI.hpp>

#include <sstream>

namespace opfx {
namespace {

// Words for a man page: backslashes doubled, hyphens kept as hyphens.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A backslash starts an escape in roff, and a bare hyphen may be set as a typographic one,
        // which would spoil options copied from the page.
        if (c == '\\') out += "\\\\";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    return out;
}

// Lines of text for a man page, each ending in a newline; a leading dot or quote is kept
// from being taken for a request.
std::string roff(const std::string& text) {
    // The text is escaped before the guard below is added, so the guard's own backslash is not
    // doubled. The call also has to stand above the local string of the same name, which hides the
    // function from there on.
    std::istringstream lines(escaped(text));
    std::string line;
    std::string escaped;
    while (std::getline(lines, line)) {
        // A line such as ".vst folders" becomes "\&.vst folders"; without the zero-width mark roff
        // would drop it as an unknown request.
        if (!line.empty() && (line[0] == '.' || line[0] == '\'')) escaped += "\\&";
        escaped += line + "\n";
    }
    return escaped;
}

void describeOptions(std::ostream& out, const CLI::App& command) {
    for (const CLI::Option* option : command.get_options()) {
        // Positional arguments are left to manualPage, which puts them on the usage line.
        if (option->get_group().empty() || option->get_positional()) continue;
        // Asks for all names of the option, so short and long forms share one heading, such as
        // "-o,--output".
        out << ".TP\n\\fB" << escaped(option->get_name(false, true)) << "\\fR";
        if (option->get_type_size() != 0 && !option->get_type_name().empty())
            out << " \\fI" << escaped(option->get_type_name()) << "\\fR";
        out << "\n" << roff(option->get_description());
    }
}

std::vector<const CLI::App*> commandsOf(const CLI::App& app) {
    std::vector<const CLI::App*> commands;
    for (const CLI::App* command : app.get_subcommands({})) {
        if (!command->get_group().empty()) commands.push_back(command);
    }
    return commands;
}

// "render", or "preset save" for a command of a command.
std::string commandPath(const CLI::App& command) {
    const CLI::App* parent = command.get_parent();
    // The root has no parent, so a command directly below it gives its bare name. For save, the
    // parent preset has a parent itself, so the call recurses and gives "preset save".
    return parent && parent->get_parent() ? commandPath(*parent) + " " + command.get_name() : command.get_name();
}

// The commands and, after each, the commands it has of its own.
std::vector<const CLI::App*> allCommandsOf(const CLI::App& app) {
    std::vector<const CLI::App*> commands;
    for (const CLI::App* command : commandsOf(app)) {
        commands.push_back(command);
        // The recursion puts inner commands right behind their own command, at whatever depth, so
        // the page's sections follow the command tree.
        for (const CLI::App* inner : allCommandsOf(*command)) commands.push_back(inner);
    }
    return commands;
}

}  // namespace

std::string manualPage(const CLI::App& app, const std::string& version) {
    std::ostringstream out;
    out << ".TH OPFX 1 \"\" \"opfx " << version << "\" \"User Commands\"\n";
    // The roff text ends in a newline, so the .SH that follows starts its own line, as a request
    // must.
    out << ".SH NAME\nopfx \\- " << roff(app.get_description());
    out << ".SH SYNOPSIS\n.B opfx\n\\fICOMMAND\\fR [\\fIOPTIONS\\fR] ...\n";
    out << ".SH DESCRIPTION\n" << roff(app.get_footer());
    out << ".SH COMMANDS\n";
    for (const CLI::App* command : allCommandsOf(app)) {
        out << ".SS \"opfx " << commandPath(*command) << "\"\n" << roff(command->get_description());
        std::string positionals;
        for (const CLI::Option* option : command->get_options()) {
            // Names are gathered unescaped and escaped once when the usage line is written.
            if (option->get_positional() && !option->get_group().empty()) positionals += " " + option->get_name();
        }
        out << ".PP\n\\fBopfx " << commandPath(*command) << "\\fR [\\fIOPTIONS\\fR]" << escaped(positionals) << "\n";
        describeOptions(out, *command);
        if (!command->get_footer().empty()) out << ".PP\n" << roff(command->get_footer());
    }
    return out.str();
}

std::string bashCompletion(const CLI::App& app) {
    std::ostringstream out;
    // The script is shell code, so nothing in it goes through the man page escaping.
    out << "# bash completion for opfx, made from its option tables\n"
        << "_opfx() {\n"
        << "    local word=${COMP_WORDS[COMP_CWORD]} command=${COMP_WORDS[1]}\n"
        << "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
        << "        COMPREPLY=($(compgen -W \"help";
    for (const CLI::App* command : commandsOf(app)) out << " " << command->get_name();
    out << " --help --version\" -- \"$word\"))\n"
        << "        return\n"
        << "    fi\n"
        << "    case $command in\n";
    for (const CLI::App* command : commandsOf(app)) {
        out << "    " << command->get_name() << ") COMPREPLY=($(compgen -W \"";
        // Inner commands are offered beside the options of their parent. The case looks only at
        // the first word, so after "preset save" the choices are still those of preset.
        for (const CLI::App* inner : commandsOf(*command)) out << " " << inner->get_name();
        for (const CLI::Option* option : command->get_options()) {
            if (option->get_positional() || option->get_group().empty()) continue;
            // The parser keeps names without their dashes, so these are put back here.
            for (const std::string& name : option->get_lnames()) out << " --" << name;
            for (const std::string& name : option->get_snames()) out << " -" << name;
        }
        // File names are offered at every position, since both arguments and option values may be
        // files.
        out << "\" -- \"$word\") $(compgen -f -- \"$word\")) ;;\n";
    }
    out << "    esac\n"
        << "}\n"
        << "complete -o filenames -F _opfx opfx\n";
    return out.str();
}

}  // namespace opfx
