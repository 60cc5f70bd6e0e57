# What `cmake --install` puts beside the binary so WENDRAK shows up in the desktop's menu, and the
# Debian package made from it by `cpack -G DEB`. The binary's own rule is in src/app.

set(WENDRAK_RES_DIR ${PROJECT_SOURCE_DIR}/src/res)

install(FILES ${WENDRAK_RES_DIR}/wendrak.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# AppStream wants the file named after the component id.
install(FILES ${WENDRAK_RES_DIR}/wendrak.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME de.wendrak.wendrak.metainfo.xml)
foreach(size 32 128 256)
    install(FILES ${WENDRAK_RES_DIR}/icons/wendrak-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME wendrak.png)
endforeach()

# The Debian package.
set(CPACK_PACKAGE_NAME wendrak)
set(CPACK_PACKAGE_VENDOR "WENDRAK-Entwickler")
set(CPACK_PACKAGE_CONTACT "WENDRAK-Entwickler <wendrak@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Gebührenzähler für Telefongespräche / charge meter for telephone calls")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "WENDRAK-Entwickler <wendrak@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long text below the summary; CPack indents it for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "WENDRAK zählt die Gebühren privater Telefongespräche nach den deutschen
Tarifeinheiten von 1996: Zone wählen, bei Gesprächsbeginn „Telefonieren“,
am Ende „Auflegen“ drücken. Dazwischen zeigt WENDRAK die restlichen Sekunden
der Einheit, die Kosten des Gesprächs und die Gebühren des Monats in DM.
Mit Notizbuch samt Gesprächsprotokoll, Telefonbuch und 220 Ländervorwahlen.

WENDRAK meters the charges of private telephone calls after the German
charge units of 1996: pick the zone, press “Telefonieren” when the call
begins and “Auflegen” when it ends. In between it shows the seconds left in
the unit, the cost of the call and the charges of the month in DM. With a
notebook holding the call log, a phone book and 220 country prefixes.")

# The libraries the binary links come from dpkg-shlibdeps; the xcb platform plugin is loaded at
# run time, so no linker can see it and it is named here.
find_program(WENDRAK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(WENDRAK_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins (>= ${Qt6_VERSION})")
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libqt6core6 (>= ${Qt6_VERSION}), libqt6gui6 (>= ${Qt6_VERSION}), libqt6widgets6 (>= ${Qt6_VERSION}), qt6-qpa-plugins (>= ${Qt6_VERSION})")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)

include(CPack)
