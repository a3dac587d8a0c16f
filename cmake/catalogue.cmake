# The catalogue: what a host, the benchmarks and the tests need to know about
# each deliverable, declared beside its code in effects/<name>/catalogue.cmake.
#
# opfx_catalogue_entry(<deliverable>
#   EFFECT "<what it is, in words>"
#   UNIQUE_ID <four characters>
#   CHANNELS <inputs> <outputs>
#   TAIL_SECONDS <seconds>        how long its output may ring after the input stops
#   PLOT <view>...                frequency-response, decay, dynamics or spectrogram
#   SHOWCASE default | "<parameter>=<value>"...   what the demo plays and plots
#   [SOX_PEER "<sox effect chain>"])              its nearest sox effect, for bench/versus-sox.sh
#
# opfx_catalogue_heavy(<deliverable> <label> [GOAL_NS <ns per frame>] "<parameter>=<value>"...)
#   a setting that exercises every stage of its signal path, for the benchmarks:
#   feedback on for every delay, filters inside their working range (not
#   bypassed), pre-delays and modulation active, every equaliser band away from
#   its dead zone, dynamics driven above their thresholds. GOAL_NS is the cost
#   per frame it should stay under on one core at 44.1 kHz in 512-frame blocks.
#
# A <parameter> is a name the plug-in reports, in the same case, blanks at its
# ends ignored and inner runs of blanks taken as one. Where several parameters
# share a name, "<name>#<k>" is the k-th of them in index order, counting from 1
# ("Mid#2"); a plain name must name exactly one. Values are normalised, 0 to 1.
#
# opfx_write_catalogue() turns all entries into ${OPFX_CATALOGUE_DIR}/catalogue_entries.cpp
# (the table behind catalogue/catalogue.h) and ${OPFX_CATALOGUE_DIR}/catalogue.txt,
# one tab-separated line per deliverable for scripts:
#   deliverable  unique ID  inputs  outputs  tail seconds  plot views (a,b)  effect  sox peer

set(OPFX_CATALOGUE_DIR ${CMAKE_BINARY_DIR}/catalogue)
set(OPFX_CATALOGUE_SOURCE ${OPFX_CATALOGUE_DIR}/catalogue_entries.cpp)
set(OPFX_CATALOGUE_TEXT ${OPFX_CATALOGUE_DIR}/catalogue.txt)

function(_opfx_catalogue_fail deliverable message)
  message(FATAL_ERROR "catalogue entry of ${deliverable} (${CMAKE_CURRENT_LIST_FILE}): ${message}")
endfunction()

# Checks "<parameter>=<value>" items and stores them as <property> of the deliverable.
function(_opfx_catalogue_settings deliverable property)
  foreach(item ${ARGN})
    if(NOT item MATCHES "^(.*[^ ]) *= *([0-9]+(\\.[0-9]+)?)$")
      _opfx_catalogue_fail(${deliverable} "'${item}' is not <parameter>=<value>")
    endif()
    if(CMAKE_MATCH_2 GREATER 1)
      _opfx_catalogue_fail(${deliverable} "'${item}': values are normalised, 0 to 1")
    endif()
    if(item MATCHES "[\"\\\\\t]")
      _opfx_catalogue_fail(${deliverable} "'${item}' holds a quote, backslash or tab")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY OPFX_CATALOGUE_${deliverable}_${property} "${ARGN}")
endfunction()

function(opfx_catalogue_entry deliverable)
  cmake_parse_arguments(E "" "EFFECT;UNIQUE_ID;TAIL_SECONDS;SOX_PEER" "CHANNELS;PLOT;SHOWCASE" ${ARGN})
  get_property(known GLOBAL PROPERTY OPFX_CATALOGUE)
  if(deliverable IN_LIST known)
    get_property(first GLOBAL PROPERTY OPFX_CATALOGUE_${deliverable}_FILE)
    _opfx_catalogue_fail(${deliverable} "the deliverable has an entry already, in ${first}")
  endif()
  if(E_UNPARSED_ARGUMENTS)
    _opfx_catalogue_fail(${deliverable} "unknown words: ${E_UNPARSED_ARGUMENTS}")
  endif()
  foreach(field EFFECT UNIQUE_ID CHANNELS TAIL_SECONDS PLOT SHOWCASE)
    if(NOT DEFINED E_${field})
      _opfx_catalogue_fail(${deliverable} "${field} is missing")
    endif()
  endforeach()
  if("${E_EFFECT}${E_SOX_PEER}" MATCHES "[\"\\\\\t]")
    _opfx_catalogue_fail(${deliverable} "EFFECT and SOX_PEER may hold no quote, backslash or tab")
  endif()
  set(char "[A-Za-z0-9]")
  if(NOT E_UNIQUE_ID MATCHES "^${char}${char}${char}${char}$")
    _opfx_catalogue_fail(${deliverable} "UNIQUE_ID '${E_UNIQUE_ID}' is not four letters or digits")
  endif()
  if(NOT E_CHANNELS MATCHES "^[0-9]+;[0-9]+$")
    _opfx_catalogue_fail(${deliverable} "CHANNELS '${E_CHANNELS}' is not <inputs> <outputs>")
  endif()
  if(NOT E_TAIL_SECONDS MATCHES "^[0-9]+(\\.[0-9]+)?$")
    _opfx_catalogue_fail(${deliverable} "TAIL_SECONDS '${E_TAIL_SECONDS}' is not a number of seconds")
  endif()
  foreach(view ${E_PLOT})
    if(NOT view MATCHES "^(frequency-response|decay|dynamics|spectrogram)$")
      _opfx_catalogue_fail(${deliverable} "PLOT view '${view}' is none of frequency-response, decay, dynamics, spectrogram")
    endif()
  endforeach()
  if(E_SHOWCASE STREQUAL "default")
    set(E_SHOWCASE "")
  endif()
  _opfx_catalogue_settings(${deliverable} SHOWCASE ${E_SHOWCASE})
  set_property(GLOBAL APPEND PROPERTY OPFX_CATALOGUE ${deliverable})
  set_property(GLOBAL PROPERTY OPFX_CATALOGUE_${deliverable}_FILE ${CMAKE_CURRENT_LIST_FILE})
  foreach(field EFFECT UNIQUE_ID CHANNELS TAIL_SECONDS PLOT SOX_PEER)
    set_property(GLOBAL PROPERTY OPFX_CATALOGUE_${deliverable}_${field} "${E_${field}}")
  endforeach()
endfunction()

function(opfx_catalogue_heavy deliverable label)
  cmake_parse_arguments(H "" "GOAL_NS" "" ${ARGN})
  get_property(known GLOBAL PROPERTY OPFX_CATALOGUE)
  if(NOT deliverable IN_LIST known)
    _opfx_catalogue_fail(${deliverable} "opfx_catalogue_heavy before opfx_catalogue_entry")
  endif()
  if(NOT label MATCHES "^[A-Za-z0-9-]+$")
    _opfx_catalogue_fail(${deliverable} "heavy setting label '${label}' is not letters, digits and dashes")
  endif()
  if(DEFINED H_GOAL_NS AND NOT H_GOAL_NS MATCHES "^[0-9]+(\\.[0-9]+)?$")
    _opfx_catalogue_fail(${deliverable} "GOAL_NS '${H_GOAL_NS}' is not a number")
  endif()
  if(NOT H_UNPARSED_ARGUMENTS)
    _opfx_catalogue_fail(${deliverable} "heavy setting ${label} sets nothing")
  endif()
  get_property(labels GLOBAL PROPERTY OPFX_CATALOGUE_${deliverable}_HEAVY)
  if(label IN_LIST labels)
    _opfx_catalogue_fail(${deliverable} "heavy setting ${label} is given twice")
  endif()
  set_property(GLOBAL APPEND PROPERTY OPFX_CATALOGUE_${deliverable}_HEAVY ${label})
  set_property(GLOBAL PROPERTY OPFX_CATALOGUE_${deliverable}_GOAL_${label} "${H_GOAL_NS}")
  _opfx_catalogue_settings(${deliverable} HEAVY_${label} ${H_UNPARSED_ARGUMENTS})
endfunction()

# C++ initialiser of a list of settings: {{"Delay", 0.5f}, ...}
function(_opfx_catalogue_cxx_settings out)
  set(items "")
  foreach(item ${ARGN})
    string(REGEX MATCH "^(.*[^ ]) *= *(.*)$" _ "${item}")
    list(APPEND items "{\"${CMAKE_MATCH_1}\", ${CMAKE_MATCH_2}f}")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "{${joined}}" PARENT_SCOPE)
endfunction()

function(opfx_write_catalogue)
  get_property(deliverables GLOBAL PROPERTY OPFX_CATALOGUE)
  get_property(plugins GLOBAL PROPERTY OPFX_PLUGINS)
  foreach(plugin ${plugins})
    if(NOT plugin IN_LIST deliverables)
      message(WARNING "${plugin} has no catalogue entry (effects/${plugin}/catalogue.cmake); the catalogue test will fail")
    endif()
  endforeach()

  set(cxx_entries "")
  set(text "")
  foreach(d ${deliverables})
    foreach(field EFFECT UNIQUE_ID CHANNELS TAIL_SECONDS PLOT SOX_PEER SHOWCASE HEAVY)
      get_property(${field} GLOBAL PROPERTY OPFX_CATALOGUE_${d}_${field})
    endforeach()
    # Hosts know a plug-in only by its unique ID, so deliverables that share one
    # must agree on everything looked up by it.
    if(DEFINED seen_${UNIQUE_ID} AND NOT seen_${UNIQUE_ID} STREQUAL "${TAIL_SECONDS}|${PLOT}")
      message(FATAL_ERROR "catalogue: ${d} shares unique ID ${UNIQUE_ID} with ${owner_${UNIQUE_ID}} "
                          "but not its TAIL_SECONDS and PLOT")
    endif()
    set(seen_${UNIQUE_ID} "${TAIL_SECONDS}|${PLOT}")
    set(owner_${UNIQUE_ID} ${d})

    list(GET CHANNELS 0 inputs)
    list(GET CHANNELS 1 outputs)
    set(views "")
    foreach(view ${PLOT})
      string(REPLACE "frequency-response" "frequencyResponse" view ${view})
      list(APPEND views "PlotView::${view}")
    endforeach()
    list(JOIN views ", " views)
    set(heavy "")
    foreach(label ${HEAVY})
      get_property(goal GLOBAL PROPERTY OPFX_CATALOGUE_${d}_GOAL_${label})
      get_property(values GLOBAL PROPERTY OPFX_CATALOGUE_${d}_HEAVY_${label})
      if(goal STREQUAL "")
        set(goal 0)
      endif()
      _opfx_catalogue_cxx_settings(values ${values})
      list(APPEND heavy "{\"${label}\", ${goal}, ${values}}")
    endforeach()
    list(JOIN heavy ",\n          " heavy)
    _opfx_catalogue_cxx_settings(showcase ${SHOWCASE})
    string(APPEND cxx_entries
      "        {\"${d}\", \"${EFFECT}\", \"${UNIQUE_ID}\", ${inputs}, ${outputs}, ${TAIL_SECONDS},\n"
      "         {${views}},\n"
      "         {${heavy}},\n"
      "         ${showcase},\n"
      "         \"${SOX_PEER}\"},\n")
    string(REPLACE ";" "," plot_text "${PLOT}")
    string(APPEND text "${d}\t${UNIQUE_ID}\t${inputs}\t${outputs}\t${TAIL_SECONDS}\t${plot_text}\t${EFFECT}\t${SOX_PEER}\n")
  endforeach()

  file(CONFIGURE OUTPUT ${OPFX_CATALOGUE_SOURCE} @ONLY CONTENT
"// Generated by CMake from effects/*/catalogue.cmake (see cmake/catalogue.cmake); do not edit.
#include \"catalogue/catalogue.h\"

namespace catalogue {

const std::vector<Entry>& entries() {
    static const std::vector<Entry> all = {
@cxx_entries@    };
    return all;
}

}  // namespace catalogue
")
  file(CONFIGURE OUTPUT ${OPFX_CATALOGUE_TEXT} @ONLY CONTENT
"# deliverable\tunique ID\tinputs\toutputs\ttail seconds\tplot views\teffect\tsox peer
# Generated by CMake from effects/*/catalogue.cmake; do not edit.
@text@")
endfunction()
