# The tests of the viewer's model, which run on both platforms from one source:
# on Linux beside the Qt viewer's, on Windows under Wine beside the Win32 one's.
set(VIEWER_MODEL_TESTS
    ${CMAKE_CURRENT_LIST_DIR}/plot_frame_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plot_view_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/viewer_texts_test.cpp
    # The time axis was the model's first part, and its tests came with it.
    ${CMAKE_CURRENT_LIST_DIR}/../viewer/time_axis_test.cpp
)
