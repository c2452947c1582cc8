# Install rules: the program and the tool in bin/, the built data in share/bangbang/ (where the
# game looks relative to its own folder), the desktop entry, the AppStream metainfo, the icons
# and the manual pages.
# "make uninstall" removes exactly what the last install wrote (cmake/uninstall.cmake).
#
# The folders are fixed rather than taken from GNUInstallDirs: the game finds its data at
# ../share/bangbang from the folder of the program, so bin/ and share/ must stay siblings.
set(BB_INSTALL_DATA_DIR share/bangbang)

install(TARGETS bangbang bangbang-tool RUNTIME DESTINATION bin)

install(FILES ${CMAKE_BINARY_DIR}/Data/gameRes.Dat DESTINATION ${BB_INSTALL_DATA_DIR}/Data)
# Each catalogue's pictures with its words drawn in.
foreach(language IN LISTS BB_LANGUAGES)
  install(FILES ${CMAKE_BINARY_DIR}/Data/${language}/gameRes.Dat
          DESTINATION ${BB_INSTALL_DATA_DIR}/Data/${language})
endforeach()
install(DIRECTORY ${CMAKE_BINARY_DIR}/Map/ DESTINATION ${BB_INSTALL_DATA_DIR}/Map
        FILES_MATCHING PATTERN "*.map")
install(DIRECTORY ${CMAKE_BINARY_DIR}/Sounds/ DESTINATION ${BB_INSTALL_DATA_DIR}/Sounds
        FILES_MATCHING PATTERN "*.txt")
install(DIRECTORY ${CMAKE_BINARY_DIR}/Music/ DESTINATION ${BB_INSTALL_DATA_DIR}/Music
        FILES_MATCHING PATTERN "*.txt")
install(FILES ${CMAKE_BINARY_DIR}/icon.png DESTINATION ${BB_INSTALL_DATA_DIR})

install(FILES ${PROJECT_SOURCE_DIR}/assets/bangbang.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/org.pengpengwu.bangbang.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION share/icons
        FILES_MATCHING PATTERN "bangbang.png")
install(FILES ${PROJECT_SOURCE_DIR}/docs/bangbang.6 ${PROJECT_SOURCE_DIR}/docs/bangbang-tool.6 DESTINATION share/man/man6)
