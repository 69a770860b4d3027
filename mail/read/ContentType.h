#pragma once
// What the mail reading takes from the value of a Content-Type field (the text
// after "Content-Type:", continuation lines appended): the media type and its
// parameters, such as a body's charset or a multipart body's boundary.
#include <string>
#include <string_view>

// "type/subtype" in lower case; empty when the field gives none.
std::string MediaTypeOf(std::string_view contentType);
// The value of the named parameter (its name compared without regard to case),
// without its quotes; empty when there is none.
std::string ContentTypeParameter(std::string_view contentType, std::string_view name);
// "utf-8" or "utf8", in any case.
bool IsUtf8Charset(std::string_view charset);
