# cmake -DPO=<language>.po -DPOT=bangbang.pot -DWORK=<folder> -DMSGMERGE=... -DMSGATTRIB=...
#       -P check_complete.cmake
# Fails, naming each one, when the catalogue lacks a text of the template, has one only fuzzy
# or keeps one the game no longer has.
get_filename_component(name ${PO} NAME)
file(MAKE_DIRECTORY ${WORK})
set(merged ${WORK}/${name}.merged)
execute_process(COMMAND ${MSGMERGE} --quiet --no-fuzzy-matching --no-wrap --output-file=${merged}
                        ${PO} ${POT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${name}: msgmerge cannot read it with the template")
endif()

# The entries of one msgattrib selection as "  id: text" lines.
function(list_entries selection out)
  execute_process(COMMAND ${MSGATTRIB} ${selection} --no-wrap ${merged} OUTPUT_VARIABLE found
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${name}: msgattrib ${selection} failed")
  endif()
  # An entry's context and its msgid, whose text may go on over several quoted lines.
  string(REGEX MATCHALL "(#~ )?msgctxt \"[^\n]*\"\n(#~ )?msgid \"[^\n]*\"(\n(#~ )?\"[^\n]*\")*"
         entries "${found}")
  set(lines "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "(#~ )?msgctxt \"([^\n]*)\"\n.*" "\\2" context "${entry}")
    string(REGEX REPLACE "^.*\n(#~ )?msgid " "" text "${entry}")
    string(REGEX REPLACE "\"\n(#~ )?\"" "" text "${text}")
    string(APPEND lines "  ${context}: ${text}\n")
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

list_entries("--untranslated;--no-obsolete" missing)
list_entries("--only-fuzzy;--no-obsolete" fuzzy)
list_entries("--only-obsolete" obsolete)
set(report "")
if(missing)
  string(APPEND report "po/${name} has no translation of these texts (id: the Chinese text; "
         "'cmake --build build --target update-po' adds them, then fill in each msgstr):\n${missing}")
endif()
if(fuzzy)
  string(APPEND report "po/${name} marks these only fuzzy (check each, then remove its "
         "'#, fuzzy' line):\n${fuzzy}")
endif()
if(obsolete)
  string(APPEND report "po/${name} keeps texts the game no longer has (remove them):\n${obsolete}")
endif()
if(report)
  message(FATAL_ERROR "${report}")
endif()
