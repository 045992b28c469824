# Where `cmake --install` puts the game: the program in bin/, its data in
# share/trundlo/ (the source assets the game reads and the generated art and
# levels, in that search order), and what a desktop shows of it: the entry,
# the icon at each generated size and the AppStream description. The
# program finds its data from its own place, so the prefix can be anywhere.
include(GNUInstallDirs)
set(TRUNDLO_APP_ID org.trundlo.Trundlo)
set(TRUNDLO_DATA_DEST "${CMAKE_INSTALL_DATADIR}/trundlo")
file(RELATIVE_PATH TRUNDLO_DATA_FROM_BIN "/${CMAKE_INSTALL_BINDIR}" "/${TRUNDLO_DATA_DEST}")
set_property(SOURCE src/app/AssetFolders.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS TRUNDLO_INSTALLED_DATA_FROM_BIN="${TRUNDLO_DATA_FROM_BIN}")

install(TARGETS trundlo RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The level descriptions are levelgen's input; the game reads the scenes made from them.
install(DIRECTORY assets/ DESTINATION "${TRUNDLO_DATA_DEST}/assets"
  PATTERN levels EXCLUDE PATTERN README.md EXCLUDE)
install(DIRECTORY "${TRUNDLO_GENERATED_DIR}/" DESTINATION "${TRUNDLO_DATA_DEST}/generated"
  PATTERN icons EXCLUDE PATTERN MANIFEST.txt EXCLUDE PATTERN .artgen-stamp EXCLUDE)

install(FILES packaging/${TRUNDLO_APP_ID}.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
configure_file(packaging/${TRUNDLO_APP_ID}.metainfo.xml "${CMAKE_BINARY_DIR}/${TRUNDLO_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/${TRUNDLO_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size 48 64 128 256 512)
  install(FILES "${TRUNDLO_GENERATED_DIR}/icons/${size}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME ${TRUNDLO_APP_ID}.png)
endforeach()

# scripts/package: a Debian package of the same files under /usr. The
# libraries the program links come from dpkg-shlibdeps; what it opens at run
# time (the GL driver through libepoxy, the text fonts) is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trundlo)
set(CPACK_PACKAGE_VENDOR "Trundlo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D truck-driving game")
set(CPACK_PACKAGE_DESCRIPTION "Drive a truck from the start to the finish before the clock runs out, among
traffic, and fly a helicopter that sets loads down in drop zones. Finished
levels pay cash that buys further trucks; progress is saved.")
set(CPACK_PACKAGE_CONTACT "Trundlo developers <developers@trundlo.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri, fonts-dejavu-core, fonts-wqy-zenhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
