#include "fixedio/reading.h"

namespace fixedio {

FieldResult ReadReal(std::string_view, Field, Blanks, float&) {
    return {};
}
FieldResult ReadReal(std::string_view, Field, Blanks, double&) {
    return {};
}
FieldResult ReadInt(std::string_view, Field, Blanks, std::int32_t&) {
    return {};
}
FieldResult ReadInt(std::string_view, Field, Blanks, std::int16_t&) {
    return {};
}
FieldResult ReadTypedReal(std::string_view, float&) {
    return {};
}
FieldResult ReadTypedReal(std::string_view, double&) {
    return {};
}
FieldResult ReadTypedInt(std::string_view, std::int32_t&) {
    return {};
}
FieldResult ReadTypedInt(std::string_view, std::int16_t&) {
    return {};
}
void ReadText(std::string_view, Field, std::span<char>) {}

void FieldCursor::Read(Field, float&) {}
void FieldCursor::Read(Field, double&) {}
void FieldCursor::Read(Field, std::int32_t&) {}
void FieldCursor::Read(Field, std::int16_t&) {}
void FieldCursor::Read(Field, char&) {}
void FieldCursor::Read(Field, std::span<char>) {}
void FieldCursor::Read(Field, std::string_view&) {}
void FieldCursor::Skip(Field) {}
void FieldCursor::Tab(int) {}
std::string_view FieldCursor::Rest() const {
    return {};
}

ListReader::ListReader(LineCursor& lines, const Format& format, Blanks blanks)
    : lines_(lines), format_(format), blanks_(blanks) {}
void ListReader::Read(float&) {}
void ListReader::Read(double&) {}
void ListReader::Read(std::int32_t&) {}
void ListReader::Read(std::int16_t&) {}
void ListReader::Read(char&) {}
void ListReader::Read(std::span<char>) {}
ReadStatus ListReader::Finish() {
    return status_;
}

FreeReader::FreeReader(std::string_view line, int lineNo) : line_(line), lineNo_(lineNo) {}
FreeReader::FreeReader(LineCursor& lines) : lines_(&lines) {}
void FreeReader::Read(float&) {}
void FreeReader::Read(double&) {}
void FreeReader::Read(std::int32_t&) {}
void FreeReader::Read(std::int16_t&) {}
ReadStatus FreeReader::Finish() {
    return status_;
}

}  // namespace fixedio
