// CSession: the installer session an action runs in, its log and prefix.
#pragma once

#include <string>

#include "HiddenTexts.h"
#include "MsiHandle.h"

namespace msistd {

class CProperty;
class CDatabase;
class CRecord;

class CSession : public CMSIHANDLE {
public:
    // Over an action's own handle: the installer owns it, we never close it.
    explicit CSession(MSIHANDLE install);
    explicit CSession(const CMSIHANDLE& handle);

    // Makes `prefix` the text written before every log line; returns the old one.
    std::wstring LogPrefix(const std::wstring& prefix);

    // No line this session logs from now on shows `text` (a hidden
    // property's value): it shows "**********" in its place, as the
    // installer shows a hidden property. See CHiddenTexts for the forms
    // in which it is found.
    void Hide(const std::wstring& text);

    // The one way a line reaches the log. Writes prefix + message as one
    // installer log line, exactly as given (the installer's formatting
    // leaves it unchanged) but for the hidden texts and NUL characters,
    // which no log line carries (a NUL shows as "[~]", as a formatted text
    // writes it), and to the debug output in pieces of at most 100
    // characters. Answers what MsiProcessMessage answered. The text is taken
    // by value: a caller done with a long text moves it in.
    int Log(std::wstring message) const;

    // The start of the line for `label`: the prefix, then the label. A caller
    // with a long text (a link list) makes the text onto the end of it and
    // logs it with LogLine, so that the text and its line are one string.
    std::wstring LineStart(const std::wstring& label) const;
    // Writes `line`, made from LineStart, as one installer log line exactly
    // as it stands, and to the debug output; the caller keeps it.
    int LogLine(const std::wstring& line) const;

    CProperty Property(const std::wstring& name) const;
    CDatabase ActiveDatabase() const;

    // The installer's formatting of `text` with this session's properties.
    std::wstring Format(const std::wstring& text) const;

private:
    // Hands the whole `line` (prefix included) to the debug output and the
    // log, and lets it go before the installer takes the message.
    int SendLine(std::wstring&& line) const;
    // A message record holding `line` as the log shows it (ShownLine),
    // which is written to the debug output.
    CRecord LineRecord(const std::wstring& line) const;
    // `line` with the hidden texts masked and each NUL as "[~]".
    std::wstring ShownLine(const std::wstring& line) const;
    // A message record whose field 0 is `field`; `shown`, what the log
    // shows of it, goes to the debug output.
    CRecord MessageRecord(const std::wstring& field, const std::wstring& shown) const;
    int SendRecord(const CRecord& record) const;
    // prefix + text.
    std::wstring PrefixedLine(const std::wstring& text) const;
    // `text` in pieces of at most 100 characters, then a line feed.
    static void WriteDebugOutput(const std::wstring& text);

    std::wstring prefix;
    CHiddenTexts hiddenTexts;
};

}  // namespace msistd
