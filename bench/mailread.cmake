# Mail reading: the new-mail list filled from 10,000 stored mails, and stored mails
# converted to saved-mail text.
add_executable(bench-mailread ${CMAKE_CURRENT_LIST_DIR}/mailread/MailReadBench.cpp)
target_link_libraries(bench-mailread PRIVATE lumi_mailread_ui lumi_res_main Qt6::Widgets)
set_target_properties(bench-mailread PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMI_BIN_DIR})
