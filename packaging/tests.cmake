# Checks of what is installed beside the programs, run with the other tests. A test whose tool is
# missing reports itself skipped and says which Debian package brings the tool.
set(packaging_tests ${PROJECT_SOURCE_DIR}/tests/packaging)
find_package(Python3 COMPONENTS Interpreter)
find_program(SUMVELO_MAN man)
find_program(SUMVELO_DESKTOP_FILE_VALIDATE desktop-file-validate)

function(sumvelo_skipped_test name reason)
  add_test(NAME ${name} COMMAND sh -c "echo \"skipped: $0\"; exit 77" "${reason}")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# The man pages document every option of --help (and, for sumvelo, nothing more).
if(Python3_Interpreter_FOUND)
  add_test(NAME packaging_man_options_check
           COMMAND ${Python3_EXECUTABLE} ${packaging_tests}/check_man_options_test.py)
  if(TARGET sumvelo_cli)
    add_test(NAME packaging_man_sumvelo_options
             COMMAND ${Python3_EXECUTABLE} ${packaging_tests}/check_man_options.py
                     --program $<TARGET_FILE:sumvelo_cli>
                     --page ${CMAKE_CURRENT_SOURCE_DIR}/man/sumvelo.1 --both-ways)
  endif()
  if(TARGET sumvelo-gui)
    add_test(NAME packaging_man_sumvelo_gui_options
             COMMAND ${Python3_EXECUTABLE} ${packaging_tests}/check_man_options.py
                     --program $<TARGET_FILE:sumvelo-gui>
                     --page ${CMAKE_CURRENT_SOURCE_DIR}/man/sumvelo-gui.1)
    set_tests_properties(packaging_man_sumvelo_gui_options PROPERTIES
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
else()
  sumvelo_skipped_test(packaging_man_options "python3 not found")
endif()

# The pages render without a warning from man (bad macros, lines that cannot be set).
if(SUMVELO_MAN)
  foreach(page sumvelo sumvelo-gui)
    add_test(NAME packaging_man_${page}_renders
             COMMAND sh -c "out=$(MANWIDTH=80 \"$0\" --warnings -E UTF-8 -l \"$1\" 2>&1 >/dev/null); \
                            [ -z \"$out\" ] || { echo \"$out\"; exit 1; }"
                     ${SUMVELO_MAN} ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1)
  endforeach()
else()
  sumvelo_skipped_test(packaging_man_pages_render "man not found (Debian package man-db)")
endif()

if(SUMVELO_DESKTOP_FILE_VALIDATE)
  add_test(NAME packaging_desktop_entry_valid
           COMMAND ${SUMVELO_DESKTOP_FILE_VALIDATE}
                   ${CMAKE_CURRENT_SOURCE_DIR}/sumvelo-gui.desktop)
else()
  sumvelo_skipped_test(packaging_desktop_entry_valid
                       "desktop-file-validate not found (Debian package desktop-file-utils)")
endif()

if(TARGET sumvelo_cli)
  add_test(NAME packaging_bash_completion
           COMMAND bash ${packaging_tests}/completion_test.sh $<TARGET_FILE:sumvelo_cli>
                   ${CMAKE_CURRENT_SOURCE_DIR}/completion/sumvelo)
  set_tests_properties(packaging_bash_completion PROPERTIES SKIP_RETURN_CODE 77)
endif()
