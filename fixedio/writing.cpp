#include "fixedio/writing.h"

namespace fixedio {

bool WriteReal(std::string&, Field, double, Overflow) {
    return true;
}
bool WriteReal(std::string&, Field, float, Overflow) {
    return true;
}
bool WriteInt(std::string&, Field, long long, Overflow) {
    return true;
}
void WriteText(std::string&, Field, std::string_view) {}
void WriteBlanks(std::string&, Field) {}
std::string FormatReal(Field, double, Overflow) {
    return {};
}
std::string FormatReal(Field, float, Overflow) {
    return {};
}
std::string FormatInt(Field, long long, Overflow) {
    return {};
}

ListWriter::ListWriter(std::string& out,
                       const Format& format,
                       std::string_view lineEnd,
                       Overflow overflow)
    : out_(out), format_(format), lineEnd_(lineEnd), overflow_(overflow) {}
void ListWriter::WriteReal(double) {}
void ListWriter::WriteReal(float) {}
void ListWriter::WriteInt(long long) {}
void ListWriter::WriteText(std::string_view) {}
void ListWriter::Finish() {}
void ListWriter::FinishWithoutLineEnd() {}

}  // namespace fixedio
