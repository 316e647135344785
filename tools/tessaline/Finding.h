// What `check` finds: one fault of a package, where it is and how to fix it.
#pragma once

#include <string>
#include <vector>

namespace tessaline {

enum class Severity { Error, Warning };

struct Finding {
    Severity severity;
    std::string code;    // "TSL001"...: stable, documented in the authors' guide
    std::wstring table;  // the table it is about
    std::wstring row;    // the row's key; empty for the table as a whole
    std::wstring message;
    std::wstring fix;  // one line
};

class Findings {
public:
    void Error(const char* code, std::wstring table, std::wstring row, std::wstring message,
               std::wstring fix) {
        Add(Severity::Error, code, std::move(table), std::move(row), std::move(message),
            std::move(fix));
    }
    void Warning(const char* code, std::wstring table, std::wstring row, std::wstring message,
                 std::wstring fix) {
        Add(Severity::Warning, code, std::move(table), std::move(row), std::move(message),
            std::move(fix));
    }

    const std::vector<Finding>& All() const { return findings_; }
    bool HasErrors() const {
        for (const Finding& finding : findings_)
            if (finding.severity == Severity::Error)
                return true;
        return false;
    }

private:
    void Add(Severity severity, const char* code, std::wstring table, std::wstring row,
             std::wstring message, std::wstring fix) {
        findings_.push_back(
            {severity, code, std::move(table), std::move(row), std::move(message), std::move(fix)});
    }

    std::vector<Finding> findings_;
};

}  // namespace tessaline
