# The reader's tests that run on both platforms from one source, each over its
# platform's fixture in support/qt or support/win32.
set(READER_TESTS_ON_BOTH_PLATFORMS
    ${CMAKE_CURRENT_LIST_DIR}/data_log_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device_detection_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_layout_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_texts_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/interval_exchange_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/poll_cycle_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reader_dialog_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reply_decoding_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reply_resync_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_menu_test.cpp
)
if(WIN32)
    set(READER_TEST_FIXTURE_FOLDER ${CMAKE_CURRENT_LIST_DIR}/support/win32)
else()
    set(READER_TEST_FIXTURE_FOLDER ${CMAKE_CURRENT_LIST_DIR}/support/qt)
endif()
set(READER_TEST_FIXTURE
    ${READER_TEST_FIXTURE_FOLDER}/dialog_screen.cpp
    ${READER_TEST_FIXTURE_FOLDER}/test_platform.cpp
)
