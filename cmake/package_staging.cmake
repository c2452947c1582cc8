# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) once the install rules have filled the staging folder:
# adds what Debian asks of a package beyond the installed files. The programs move to
# usr/games (a game's place; the game still finds its data at ../share/bangbang), the copyright
# file and the changelog go to usr/share/doc/bangbang, the manual pages are compressed (gzip
# -9n, so the package is the same from build to build).
find_program(GZIP gzip REQUIRED)
file(GLOB_RECURSE staged_dirs LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
set(usr "")
foreach(dir IN LISTS staged_dirs)
  if(IS_DIRECTORY "${dir}" AND dir MATCHES "/usr$")
    set(usr "${dir}")
    break()
  endif()
endforeach()
if(NOT usr)
  message(FATAL_ERROR "package: no usr/ in the staging folder ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()

file(GLOB programs "${usr}/bin/*")
file(MAKE_DIRECTORY "${usr}/games")
foreach(program IN LISTS programs)
  get_filename_component(name "${program}" NAME)
  file(RENAME "${program}" "${usr}/games/${name}")
endforeach()
file(REMOVE_RECURSE "${usr}/bin")  # emptied above

set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_BB_SOURCE_DIR}/cmake/package-copyright" "${doc}/copyright")

# The changelog of a package whose version is the program's own (a native package).
execute_process(COMMAND date -u -R -d "${CPACK_BB_RELEASE_DATE} 12:00:00 UTC"
                OUTPUT_VARIABLE release_date OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
file(WRITE "${doc}/changelog"
     "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
     "  * Release ${CPACK_PACKAGE_VERSION}.\n\n"
     " -- ${CPACK_PACKAGE_CONTACT}  ${release_date}\n")

file(GLOB_RECURSE man_pages "${usr}/share/man/*")
list(APPEND compress "${doc}/changelog" ${man_pages})
foreach(file IN LISTS compress)
  if(NOT file MATCHES "\\.gz$")
    execute_process(COMMAND ${GZIP} -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
