# Removes the files "make install" wrote from a build tree, as <build>/installed-files.txt lists
# them (every install's manifest with its DESTDIR in front), then the game's own data folders
# when that left them empty. Nothing else is touched: shared folders (bin/, share/icons/…) stay
# even when empty.
#
#   cmake -DMANIFEST=<build>/installed-files.txt -P cmake/uninstall.cmake
if(NOT DEFINED MANIFEST)
  message(FATAL_ERROR "uninstall: MANIFEST (the build tree's installed-files.txt) is not set")
endif()
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "uninstall: ${MANIFEST} not found: nothing was installed from this build "
                      "tree (run \"make install\" first, with the same BUILD)")
endif()

file(STRINGS "${MANIFEST}" installed)
set(own_dirs)
foreach(file IN LISTS installed)
  if(file STREQUAL "")
    continue()
  endif()
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    if(IS_DIRECTORY "${file}" AND NOT IS_SYMLINK "${file}")
      message(WARNING "uninstall: ${file} is a folder now, left alone")
      continue()
    endif()
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  else()
    message(STATUS "Already gone: ${file}")
  endif()
  # The folders under .../share/bangbang are the game's alone.
  if(file MATCHES "^(.*/share/bangbang)/")
    set(top "${CMAKE_MATCH_1}")
    get_filename_component(dir "${file}" DIRECTORY)
    string(LENGTH "${top}" top_length)
    string(LENGTH "${dir}" dir_length)
    while(dir_length GREATER top_length)
      list(APPEND own_dirs "${dir}")
      get_filename_component(dir "${dir}" DIRECTORY)
      string(LENGTH "${dir}" dir_length)
    endwhile()
    list(APPEND own_dirs "${top}")
  endif()
endforeach()

# Deepest first, so a parent is empty by the time its turn comes.
list(REMOVE_DUPLICATES own_dirs)
list(SORT own_dirs ORDER DESCENDING)
foreach(dir IN LISTS own_dirs)
  if(IS_DIRECTORY "${dir}" AND NOT IS_SYMLINK "${dir}")
    file(GLOB left "${dir}/*" "${dir}/.*")
    if(NOT left)
      message(STATUS "Removing ${dir}/")
      file(REMOVE_RECURSE "${dir}")  # empty, as just checked
    endif()
  endif()
endforeach()
file(REMOVE "${MANIFEST}")
