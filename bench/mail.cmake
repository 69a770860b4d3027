# The mail check against a dovecot mailbox on loopback (needs dovecot-pop3d).
add_executable(bench-mail ${CMAKE_CURRENT_LIST_DIR}/mail/MailBench.cpp)
target_link_libraries(bench-mail PRIVATE lumi_mail lumi_mail_testsupport lumi_dovecot lumi_res_main Qt6::Widgets)
set_target_properties(bench-mail PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMI_BIN_DIR})
