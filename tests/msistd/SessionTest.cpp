#include "MsistdFixture.h"
#include "sources/stdInstallLib/Property.h"
#include "sources/stdInstallLib/ReadMsiString.h"
#include "sources/stdInstallLib/Session.h"

using msistd::CSession;

namespace {

class SessionTest : public MsistdTest {};

TEST_F(SessionTest, LogJoinsPrefixAndMessage) {
    const SessionHandle handle(standin::CreateSession(0));
    CSession session(handle.Get());
    EXPECT_EQ(session.LogPrefix(L"Tessaline:ScanTable: "), L"");
    EXPECT_EQ(session.Log(L"Starting..."), 0);
    EXPECT_EQ(session.LogPrefix(L""), L"Tessaline:ScanTable: ");
    session.Log(L"x");
    EXPECT_EQ(handle.Log(), (std::vector<std::wstring>{L"Tessaline:ScanTable: Starting...", L"x"}));
}

// The installer formats every line it logs; a line still shows as written,
// so a path never loses its brackets and no property, hidden or not, is
// pulled into the log through one.
TEST_F(SessionTest, LogLinesShowAsWritten) {
    const wchar_t* const texts[] = {
        L"C:\\Data\\[INSTALLDIR]\\x",
        L"a [Known] b [Unknown] c {} d {[Known]} e {text}",
        L"[\\[]old[\\]] [~] [1] [%PATH] [#file] [$comp] [!file]",
        L"[[Known]] ]] [[ }{ {{x}} [",
        L"unbalanced [Known",
    };
    const SessionHandle handle(standin::CreateSession(0));
    MsiSetPropertyW(handle.Get(), L"Known", L"value");
    CSession session(handle.Get());
    std::vector<std::wstring> expectedLog;
    for (const wchar_t* text : texts) {
        standin::ClearDebugOutput();
        session.Log(text);
        expectedLog.push_back(text);
        EXPECT_EQ(DebugText(), std::wstring(text) + L"\n");
    }
    EXPECT_EQ(handle.Log(), expectedLog);
}

// A line is the same whichever way the caller hands it over: a message it
// keeps, one it gives up, one joined at the call (a label and its text), or
// a text made onto the end of the line's start and kept.
TEST_F(SessionTest, EveryWayOfHandingOverALineWritesTheSameLine) {
    const std::wstring prefix = L"Tessaline:CreateLinks: ";
    const std::wstring label = L"output XML: ";
    const std::wstring texts[] = {L"<links/>", L"[INSTALLDIR]{x}", std::wstring(250, L'a')};
    const SessionHandle handle(standin::CreateSession(0));
    CSession session(handle.Get());
    session.LogPrefix(prefix);
    std::vector<std::wstring> expectedLog;
    for (const std::wstring& text : texts) {
        const std::wstring kept = label + text;
        const std::wstring line = prefix + kept;
        standin::ClearDebugOutput();
        session.Log(kept);
        session.Log(std::wstring(kept));
        session.Log(label + text);
        std::wstring made = session.LineStart(label);
        made += text;
        session.LogLine(made);
        EXPECT_EQ(kept, label + text);
        EXPECT_EQ(made, line) << "the caller keeps the line it made";
        EXPECT_EQ(DebugText(), line + L"\n" + line + L"\n" + line + L"\n" + line + L"\n");
        expectedLog.insert(expectedLog.end(), 4, line);
    }
    EXPECT_EQ(handle.Log(), expectedLog);
}

// A hidden value never reaches the log or the debug output, however a line
// carries it: as it is, written into the link list's XML, with its runs of
// separators tidied; the longest hidden value wins where one holds another.
// A NUL, which would end a log line where it stands, shows as "[~]".
TEST_F(SessionTest, HiddenTextsAndNulsNeverReachTheLog) {
    struct Case {
        std::wstring line;
        std::wstring shown;
    };
    const Case cases[] = {
        {L"C:\\Vault 7\\current", L"C:\\**********\\current"},
        {L"C:\\Vault\\x", L"C:\\**********\\x"},
        {L"<entry symlink=\"C:\\R&amp;D &quot;x&quot;&lt;y&gt;\" target=\"R&#38;D &#x22;x&#34;<y>\"/>",
         L"<entry symlink=\"C:\\**********\" target=\"**********\"/>"},
        {L"C:\\a\\b, C:\\a/b and C:\\a\\\\\\b",
         L"C:\\**********, C:\\********** and C:\\**********"},
        {L"Vault 7Vault 7", L"********************"},
        {L"R&amp;D but not R&D \"x\"", L"R&amp;D but not R&D \"x\""},
        {L"nothing hidden [here]", L"nothing hidden [here]"},
        {std::wstring(L"C:\\a\0b\0", 7), L"C:\\a[~]b[~]"},
    };
    const SessionHandle handle(standin::CreateSession(0));
    CSession session(handle.Get());
    session.LogPrefix(L"Tessaline:CreateLinks: ");
    session.Hide(L"Vault");
    session.Hide(L"Vault 7");
    session.Hide(L"R&D \"x\"<y>");
    session.Hide(L"a\\\\b");
    session.Hide(L"");
    std::vector<std::wstring> expectedLog;
    for (const Case& c : cases) {
        const std::wstring shown = L"Tessaline:CreateLinks: " + c.shown;
        standin::ClearDebugOutput();
        session.Log(c.line);
        // A line the caller makes and keeps (a link list, whose text then
        // goes into properties) is shown masked and kept as it was.
        std::wstring made = session.LineStart(std::wstring()) + c.line;
        session.LogLine(made);
        EXPECT_EQ(made, L"Tessaline:CreateLinks: " + c.line);
        EXPECT_EQ(DebugText(), shown + L"\n" + shown + L"\n");
        expectedLog.insert(expectedLog.end(), 2, shown);
    }
    EXPECT_EQ(handle.Log(), expectedLog);
}

TEST(HiddenTexts, HoldsFindsEveryFormAMaskedLineWouldHide) {
    struct Case {
        const wchar_t* text;
        const wchar_t* hidden;
        bool holds;
    };
    const Case cases[] = {
        {L"C:\\Program Files\\Vault 7\\current", L"Vault 7", true},
        {L"C:\\Program Files\\Vault 8", L"Vault 7", false},
        {L"C:\\R&amp;D", L"R&D", true},
        {L"C:\\a\\b", L"a\\\\b", true},
        {L"C:\\ab", L"a\\b", false},
        {L"anything", L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(msistd::CHiddenTexts::Holds(c.text, c.hidden), c.holds) << c.text;
}

// Every call that names the session crosses into the installer's process
// (on Windows as under Wine): a line costs one message and no other such
// call, brackets or not.
TEST_F(SessionTest, EachLineIsOneMessageAndNoOtherInstallerCall) {
    const char* const sessionCalls[] = {"MsiFormatRecordW", "MsiGetPropertyW", "MsiSetPropertyW",
                                        "MsiEvaluateConditionW", "MsiGetActiveDatabase"};
    const SessionHandle handle(standin::CreateSession(0));
    CSession session(handle.Get());
    session.LogPrefix(L"Tessaline:CreateLinks: ");
    standin::ClearFaults();
    session.Log(L"plain");
    session.Log(L"C:\[INSTALLDIR]\{x}");
    session.Log(std::wstring(250, L'a'));
    EXPECT_EQ(standin::CallsOf("MsiProcessMessage"), 3u);
    for (const char* call : sessionCalls)
        EXPECT_EQ(standin::CallsOf(call), 0u) << call;
    EXPECT_EQ(handle.Log().size(), 3u);
}

TEST_F(SessionTest, DebugOutputInPiecesOfOneHundred) {
    struct Case {
        std::wstring message;
        std::vector<size_t> pieces;
    };
    // An empty line writes only the line feed.
    const Case cases[] = {{std::wstring(250, L'a'), {100, 100, 50}},
                          {std::wstring(100, L'a'), {100}},
                          {std::wstring(101, L'a'), {100, 1}},
                          {L"", {}}};
    const SessionHandle handle(standin::CreateSession(0));
    CSession session(handle.Get());
    for (const auto& c : cases) {
        standin::ClearDebugOutput();
        session.Log(c.message);
        auto captured = standin::CapturedDebugOutput();
        ASSERT_EQ(captured.size(), c.pieces.size() + 1) << c.message.size();
        for (size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(captured[i], std::wstring(c.pieces[i], L'a'));
        EXPECT_EQ(captured.back(), L"\n");
    }
}

TEST_F(SessionTest, FailingRecordCreationStillReachesTheLog) {
    const SessionHandle handle(standin::CreateSession(0));
    msistd::CurrentSessionHandle = handle.Get();
    CSession session(handle.Get());
    standin::InjectFault("MsiCreateRecord", 1, 0);
    session.Log(L"lost line");
    // The field store on record 0 fails and is reported; the line itself is lost.
    auto log = handle.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].rfind(L"Internal call: error code: 6 (The handle is invalid.\r\n), call: "
                           L"MsiRecordSetString( record.MsiHandle(), field, value.c_str() ), "
                           L"function:msistd::CRecord::CRecordField::Value, "
                           L"file:sources\\stdInstallLib, line:",
                           0),
              0u)
        << log[0];
}

TEST_F(SessionTest, PropertiesReadAndWrite) {
    const SessionHandle handle(standin::CreateSession(0));
    CSession session(handle.Get());
    EXPECT_EQ(session.Property(L"Absent").Value(), L"");
    session.Property(L"P").Value(L"abc");
    EXPECT_EQ(session.Property(L"P").Value(), L"abc");
    const std::wstring longValue(5000, L'\u00e9');
    session.Property(L"Long").Value(longValue);
    EXPECT_EQ(session.Property(L"Long").Value(), longValue);
}

TEST_F(SessionTest, FailingPropertyWriteIsReported) {
    const SessionHandle handle(standin::CreateSession(0));
    msistd::CurrentSessionHandle = handle.Get();
    CSession session(handle.Get());
    standin::InjectFault("MsiSetPropertyW", 1, ERROR_FUNCTION_FAILED);
    session.Property(L"P").Value(L"v");
    auto log = handle.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(L"Internal call: error code: 1627 ("), std::wstring::npos);
    EXPECT_NE(log[0].find(L", call: MsiSetProperty( session.MsiHandle(), name.c_str(), "
                          L"value.c_str() ), function:msistd::CProperty::Value, "
                          L"file:sources\\stdInstallLib, line:"),
              std::wstring::npos);
    EXPECT_EQ(msistd::LastCallResult(), 1627u);
}

TEST_F(SessionTest, FormatPlainAndBracketedText) {
    const SessionHandle handle(standin::CreateSession(0));
    MsiSetPropertyW(handle.Get(), L"INSTALLDIR", L"C:\\Program Files\\App\\");
    CSession session(handle.Get());
    EXPECT_EQ(session.Format(L"C:\\Apps\\App 1.2"), L"C:\\Apps\\App 1.2");
    EXPECT_EQ(session.Format(L"[INSTALLDIR]\\bin"), L"C:\\Program Files\\App\\\\bin");
    EXPECT_EQ(session.Format(L"[Unset]"), L"");
    // "[~]" is a NUL, kept in its place rather than cutting the text short.
    EXPECT_EQ(session.Format(L"C:\\a[~]b"), std::wstring(L"C:\\a\0b", 6));
}

// The two-step read against a scripted installer call: the length first with
// an empty buffer, then the text through a buffer of length + 1.
TEST(ReadMsiString, FollowsTheReadContract) {
    // A formatted text holds a NUL for each "[~]": it is read whole.
    const std::wstring texts[] = {L"", L"abc", std::wstring(70000, L'x'),
                                  std::wstring(L"a\0b\0", 4)};
    for (const auto& text : texts) {
        std::vector<DWORD> countsSeen;
        auto call = [&](LPWSTR buffer, DWORD* count) -> UINT {
            countsSeen.push_back(*count);
            const DWORD length = static_cast<DWORD>(text.size());
            if (*count <= length) {
                if (*count > 0) {
                    text.copy(buffer, *count - 1);
                    buffer[*count - 1] = L'\0';
                }
                *count = length;
                return length ? ERROR_MORE_DATA : ERROR_SUCCESS;
            }
            text.copy(buffer, length);
            buffer[length] = L'\0';
            *count = length;
            return ERROR_SUCCESS;
        };
        EXPECT_EQ(msistd::ReadMsiString(call), text);
        std::vector<DWORD> expected{0};
        if (!text.empty())
            expected.push_back(static_cast<DWORD>(text.size() + 1));
        EXPECT_EQ(countsSeen, expected);

        // Read onto the end of a line's start, the start kept as it was.
        countsSeen.clear();
        std::wstring line = L"Tessaline:CreateLinks: ";
        msistd::AppendMsiString(line, call);
        EXPECT_EQ(line, L"Tessaline:CreateLinks: " + text);
        EXPECT_EQ(countsSeen, expected);
    }

    // A second call that fails leaves no text, not the length it announced
    // in NULs.
    auto failing = [](LPWSTR, DWORD* count) -> UINT {
        if (*count == 0) {
            *count = 3;
            return ERROR_MORE_DATA;
        }
        return ERROR_INVALID_HANDLE;
    };
    EXPECT_EQ(msistd::ReadMsiString(failing), L"");
}

}  // namespace
