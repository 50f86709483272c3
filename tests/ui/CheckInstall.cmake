# Installs the build into PREFIX and checks that every file the desktop needs is there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(file
    bin/utilitario-backup
    bin/utilitario-backup-senha
    bin/utilitario-backup-tarefa
    share/applications/utilitario-backup.desktop
    share/icons/hicolor/16x16/apps/utilitario-backup.png
    share/icons/hicolor/32x32/apps/utilitario-backup.png
    share/icons/hicolor/48x48/apps/utilitario-backup.png
    share/icons/hicolor/64x64/apps/utilitario-backup.png
    share/icons/hicolor/128x128/apps/utilitario-backup.png
    share/icons/hicolor/256x256/apps/utilitario-backup.png
    share/man/man1/utilitario-backup-senha.1.gz
    share/man/man1/utilitario-backup-tarefa.1.gz
    lib/systemd/system/utilitario-backup-tarefa@.service
    lib/systemd/system/utilitario-backup-tarefa@.timer)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(program utilitario-backup utilitario-backup-senha utilitario-backup-tarefa)
  execute_process(COMMAND test -x ${PREFIX}/bin/${program} RESULT_VARIABLE not_executable)
  if(not_executable)
    message(FATAL_ERROR "not executable: bin/${program}")
  endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/utilitario-backup.desktop entry)
foreach(line "[Desktop Entry]" "Type=Application" "Name=Utilitario de Restore/Backup" "Exec=utilitario-backup"
             "Icon=utilitario-backup")
  list(FIND entry "${line}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the menu entry lacks the line ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
