# The release package of a Windows build: a zip Wisket-<version>-win32.zip (or -win64) that
# unpacks to one folder of the same name holding the two programs, the default settings file,
# the help file and the text for users, and nothing else.
#
#   cpack --preset win32        (after the win32 preset is built; win64 likewise)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(WISKET_PACKAGE_ARCH win64)
else()
  set(WISKET_PACKAGE_ARCH win32)
endif()

# Everything the package holds is in this one component, and CPack installs only it, so an
# install rule that some other part of the build brings along (a test library, say) stays out.
set(WISKET_PACKAGE_COMPONENT Programs)

install(TARGETS Wiskrun Wiskcfg RUNTIME DESTINATION . COMPONENT ${WISKET_PACKAGE_COMPONENT})
install(FILES ${WISKET_DIST}/Wiskrun.set ${WISKET_HELP_FILE} DESTINATION .
  COMPONENT ${WISKET_PACKAGE_COMPONENT})

# The text for users is kept with LF in the repository; the package gets CR LF, because Notepad
# before Windows 10 runs the lines of a file with LF alone together.
set(WISKET_README_SOURCE ${CMAKE_SOURCE_DIR}/docs/ReadMe.txt)
set(WISKET_README ${CMAKE_BINARY_DIR}/package/ReadMe.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WISKET_README_SOURCE})
file(READ ${WISKET_README_SOURCE} readme)
string(REPLACE "\r\n" "\n" readme "${readme}")
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${WISKET_README} "${readme}")
install(FILES ${WISKET_README} DESTINATION . COMPONENT ${WISKET_PACKAGE_COMPONENT})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Wisket)
set(CPACK_PACKAGE_VENDOR Wisket)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Wisket-${PROJECT_VERSION}-${WISKET_PACKAGE_ARCH})
# The zip's one top folder is named like the zip itself.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Wisket;${WISKET_PACKAGE_COMPONENT};/")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
