# The Debian package, utilitario-backup_<version>_amd64.deb, made by "cpack -G DEB" in
# a build configured with CMAKE_INSTALL_PREFIX=/usr (the timer's service names the
# installed command by its full path).

# Man pages and the changelog, compressed as Debian expects (gzip -9n).
set(PACKAGE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/utilitario-backup)
set(COMPRESSED)
set(MAN_PAGES docs/man/utilitario-backup.1 docs/man/utilitario-backup-senha.1 docs/man/utilitario-backup-tarefa.1)
foreach(source ${MAN_PAGES} packaging/changelog)
  get_filename_component(name ${source} NAME)
  set(output ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND sh -c "gzip -9n < '${PROJECT_SOURCE_DIR}/${source}' > '${output}'"
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND COMPRESSED ${output})
endforeach()
add_custom_target(compressed-docs ALL DEPENDS ${COMPRESSED})
foreach(page ${MAN_PAGES})
  get_filename_component(name ${page} NAME)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
  DESTINATION ${PACKAGE_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME utilitario-backup)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Equipe do Utilitário de Restore/Backup <suporte@utilitario-backup.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "backup, restauração e reindexação de bancos Firebird")
# The synopsis is the summary; this is the extended description, lines of at most
# 80 columns, "." for an empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Utilitário com janela em português com que o técnico faz o backup,
a restauração e a reindexação dos bancos de dados Firebird dos sistemas
KORV, DUV, MEK, BAV, LUV, JUX, WALP, ZOR, PUV e KEB, pelo gerenciador de
serviços do servidor Firebird local.
.
Inclui utilitario-backup-tarefa, para backups verificados sem janela com
um timer do systemd, e utilitario-backup-senha, que guarda as senhas das
contas.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Qt libraries and the C++ runtime, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The client library is loaded with dlopen, which dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfbclient2")
# The server may come from elsewhere than Debian's package. Either of Debian's servers
# will do (4.0 on Debian 13, 3.0 on Debian 12): apt then adds none beside the other.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird4.0-server | firebird3.0-server")
# Copies to an rclone remote run Debian's rclone; copies to a folder need nothing.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "rclone")
include(CPack)
