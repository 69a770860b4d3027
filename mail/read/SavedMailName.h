#pragma once
// File names of saved mails, made from the Subject: without the bytes that
// Windows forbids in names ("\ / : , . ; * ? " < > |", found character by
// character so that a trail byte is never taken for one) and without NUL bytes;
// "Mail%04d%02d%02d_%02d%02d%02d" of the local time when nothing is left; cut on a
// character boundary so that the longest numbered form still fits a file name of
// the file system.
#include <ctime>
#include <string>

std::string SavedMailBaseName(const std::string& subject, std::time_t now);
// "<folder>/<name>.txt", or the first free of "<name>_2.txt" ... "<name>_999.txt";
// when all are taken, the last name tried.
std::string SavedMailTarget(const std::string& folder, const std::string& name);
