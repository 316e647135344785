#include "CaseAnswers.h"

namespace difftest {
namespace {

std::string FormatAnswer(MSIHANDLE session, const Case& c) {
    const MSIHANDLE record = MsiCreateRecord(static_cast<UINT>(c.fields.size()));
    if (!record)
        return "no record";
    MsiRecordSetStringW(record, 0, c.text.c_str());
    for (size_t i = 0; i < c.fields.size(); ++i) {
        if (c.fields[i])
            MsiRecordSetStringW(record, static_cast<UINT>(i + 1), c.fields[i]->c_str());
    }
    const MSIHANDLE install = c.withSession ? session : 0;
    wchar_t probe[1] = {L'\0'};
    DWORD length = 0;
    const UINT sizing = MsiFormatRecordW(install, record, probe, &length);
    std::wstring text(length + 1, L'\0');
    DWORD count = length + 1;
    const UINT formatting = MsiFormatRecordW(install, record, &text[0], &count);
    text.resize(count < text.size() ? count : text.size() - 1);
    MsiCloseHandle(record);
    return "sizing " + std::to_string(sizing) + " count " + std::to_string(length) +
           "; formatting " + std::to_string(formatting) + " \"" + Printable(text) + "\"";
}

std::string ConditionAnswer(MSIHANDLE session, const Case& c) {
    const MSIHANDLE install = c.withSession ? session : 0;
    return "condition " +
           std::to_string(static_cast<int>(MsiEvaluateConditionW(install, c.text.c_str())));
}

}  // namespace

void AnswerCases(const std::vector<Case>& cases, std::ostream& out) {
    for (const Case& c : cases) {
        const MSIHANDLE session = OpenCaseSession();
        if (!session) {
            out << c.name << ": no session\n";
            continue;
        }
        for (const auto& property : c.properties)
            MsiSetPropertyW(session, property.first.c_str(), property.second.c_str());
        for (const auto& variable : c.environment)
            SetEnvironment(variable.first, variable.second);
        out << c.name << ": "
            << (c.kind == Case::Kind::Format ? FormatAnswer(session, c)
                                             : ConditionAnswer(session, c))
            << "\n";
        for (const auto& variable : c.environment)
            ClearEnvironment(variable.first);
        CloseCaseSession(session);
    }
}

}  // namespace difftest
