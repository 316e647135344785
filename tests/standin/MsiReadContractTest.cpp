// The read contract that every text-returning installer call shares, run
// with the same cases over record fields, properties and formatting.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/posix/FaultInjection.h"
#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/MsiReadContract.h"
#include "tests/support/StandInTest.h"

namespace {

// A read of one text: the call under test with its handles bound.
using Read = std::function<UINT(LPWSTR buffer, DWORD* count)>;

// None of the texts read in these tests contains this character, so finding it in a buffer shows
// that the call did not write there.
constexpr WCHAR kUntouched = L'#';
// The buffer has to hold the largest count that is passed, n+5. For the 8 characters of kText that
// is 13; a text of more than 11 characters would need a larger buffer.
constexpr DWORD kBufferSize = 16;

struct ReadCase {
    const char* what;
    int countOffset;  // the count passed: length + countOffset, at least 0
    bool nullBuffer;
    UINT result;           // for a non-empty text
    size_t writtenLength;  // characters of the text written before the null;
                           // npos: nothing written at all
};

// Kept apart from 0, which means that a lone null was written. The two differ for count 0 and
// count 1.
constexpr size_t kNothing = std::string::npos;

// Text length n; cases at the edges: 0, n-1, n, n+1 and more.
void CheckReadContract(const Read& read, const std::wstring& text) {
    const int n = static_cast<int>(text.size());
    // With a single character, n-2 would be -1, which as a size_t equals kNothing, and the "count
    // n-1" case would then expect the wrong thing.
    ASSERT_GT(n, 1);
    // The count passed in includes room for the null, the count returned does not. With n = 8, a
    // count of 8 is therefore one too small: 7 characters and a null are written and the result is
    // ERROR_MORE_DATA. A count of 9 fits. A null buffer asks only for the length and succeeds.
    const ReadCase cases[] = {
        {"length only", -n, true, ERROR_SUCCESS, kNothing},
        {"count 0", -n, false, ERROR_MORE_DATA, kNothing},
        {"count 1", 1 - n, false, ERROR_MORE_DATA, 0},
        {"count n-1", -1, false, ERROR_MORE_DATA, static_cast<size_t>(n - 2)},
        {"count n", 0, false, ERROR_MORE_DATA, static_cast<size_t>(n - 1)},
        {"count n+1", 1, false, ERROR_SUCCESS, static_cast<size_t>(n)},
        {"count n+5", 5, false, ERROR_SUCCESS, static_cast<size_t>(n)},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        WCHAR buffer[kBufferSize];
        std::fill(buffer, buffer + kBufferSize, kUntouched);
        DWORD count = static_cast<DWORD>(n + c.countOffset);
        EXPECT_EQ(read(c.nullBuffer ? nullptr : buffer, &count), c.result);
        EXPECT_EQ(count, static_cast<DWORD>(n)) << "the count always becomes the length";
        if (c.writtenLength == kNothing) {
            EXPECT_EQ(buffer[0], kUntouched);
            continue;
        }
        // A text that does not fit is cut, not dropped. For a count of 7 the first 6 characters
        // are at 0 to 5, the null is at 6, and position 7, the first outside the count, still
        // holds the mark.
        EXPECT_EQ(std::wstring(buffer, c.writtenLength), text.substr(0, c.writtenLength));
        EXPECT_EQ(buffer[c.writtenLength], L'\0');
        EXPECT_EQ(buffer[c.writtenLength + 1], kUntouched) << "nothing beyond the null";
    }
}

// An empty text succeeds even with a count of 0, where a longer text reports ERROR_MORE_DATA, and
// no null is written because there is no room for one. From a count of 1 on the null is written.
// With a null buffer the 5 passed in is still replaced by the length 0.
void CheckEmptyRead(const Read& read) {
    WCHAR buffer[2] = {kUntouched, kUntouched};
    DWORD count = 0;
    EXPECT_EQ(read(buffer, &count), ERROR_SUCCESS) << "count 0, empty text";
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(buffer[0], kUntouched);
    count = 1;
    EXPECT_EQ(read(buffer, &count), ERROR_SUCCESS);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(buffer[0], L'\0');
    count = 5;
    EXPECT_EQ(read(nullptr, &count), ERROR_SUCCESS);
    EXPECT_EQ(count, 0u);
}

// Gives each test a fresh session without a database and a record with fields 0 to 2, so the tests
// cannot see one another's properties or fields.
class MsiReadContract : public testsupport::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        session_ = standin::CreateSession(0);
        record_ = MsiCreateRecord(2);
        ASSERT_NE(session_, 0u);
        ASSERT_NE(record_, 0u);
    }
    // The handles are released before the base class does its own teardown. This also works when
    // SetUp failed to create one, since closing handle 0 succeeds.
    void TearDown() override {
        MsiCloseHandle(record_);
        MsiCloseHandle(session_);
        StandInTest::TearDown();
    }

    MSIHANDLE session_ = 0;
    MSIHANDLE record_ = 0;
};

// Eight characters and no brackets, so formatting returns the text unchanged and the same
// expectation serves for fields, properties and templates.
const std::wstring kText = L"C:\\Links";

TEST_F(MsiReadContract, RecordField) {
    ASSERT_EQ(MsiRecordSetStringW(record_, 1, kText.c_str()), ERROR_SUCCESS);
    CheckReadContract([&](LPWSTR b, DWORD* c) { return MsiRecordGetStringW(record_, 1, b, c); },
                      kText);
    // Field 2 exists but is unset, and field 9 lies beyond the record. Both read as an empty text
    // without an error.
    CheckEmptyRead([&](LPWSTR b, DWORD* c) { return MsiRecordGetStringW(record_, 2, b, c); });
    CheckEmptyRead([&](LPWSTR b, DWORD* c) { return MsiRecordGetStringW(record_, 9, b, c); });
}

TEST_F(MsiReadContract, Property) {
    ASSERT_EQ(MsiSetPropertyW(session_, L"P", kText.c_str()), ERROR_SUCCESS);
    CheckReadContract([&](LPWSTR b, DWORD* c) { return MsiGetPropertyW(session_, L"P", b, c); },
                      kText);
    CheckEmptyRead([&](LPWSTR b, DWORD* c) { return MsiGetPropertyW(session_, L"Q", b, c); });
}

TEST_F(MsiReadContract, FormattingWithAndWithoutSession) {
    ASSERT_EQ(MsiRecordSetStringW(record_, 0, kText.c_str()), ERROR_SUCCESS);
    CheckReadContract([&](LPWSTR b, DWORD* c) { return MsiFormatRecordW(session_, record_, b, c); },
                      kText);
    CheckReadContract([&](LPWSTR b, DWORD* c) { return MsiFormatRecordW(0, record_, b, c); },
                      kText);

    // The text is what formatting makes of the template, not the template.
    MsiSetPropertyW(session_, L"Dir", kText.c_str());
    MsiRecordSetStringW(record_, 0, L"[Dir]");
    CheckReadContract([&](LPWSTR b, DWORD* c) { return MsiFormatRecordW(session_, record_, b, c); },
                      kText);
    MsiRecordSetStringW(record_, 0, L"[1]");
    MsiRecordSetStringW(record_, 1, kText.c_str());
    CheckReadContract([&](LPWSTR b, DWORD* c) { return MsiFormatRecordW(0, record_, b, c); },
                      kText);

    // The session is needed here: it turns an unknown property into an empty text, while without
    // one the brackets would stay and the result would not be empty.
    MsiRecordSetStringW(record_, 0, L"[Unset]");
    CheckEmptyRead([&](LPWSTR b, DWORD* c) { return MsiFormatRecordW(session_, record_, b, c); });
}

TEST_F(MsiReadContract, BadHandlesAndMissingCount) {
    WCHAR buffer[4] = {kUntouched};
    DWORD count = 4;
    EXPECT_EQ(MsiRecordGetStringW(0, 0, buffer, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(MsiFormatRecordW(session_, 0, buffer, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(MsiFormatRecordW(record_, record_, buffer, &count), ERROR_INVALID_HANDLE)
        << "the first handle must be a session";
    EXPECT_EQ(MsiGetPropertyW(0, L"P", buffer, &count), ERROR_INVALID_HANDLE);
    // One check after the four calls is enough, because a change made by any of them would still
    // show in the count or the buffer.
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(buffer[0], kUntouched);

    // The handles are valid here, so the missing count is what gets refused. A buffer without a
    // count has no known size, and nothing may be written to it.
    EXPECT_EQ(MsiRecordGetStringW(record_, 0, buffer, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MsiGetPropertyW(session_, L"P", buffer, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MsiFormatRecordW(session_, record_, buffer, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(buffer[0], kUntouched);
}

TEST_F(MsiReadContract, InjectedFaultLeavesBufferAndCountAlone) {
    MsiRecordSetStringW(record_, 0, kText.c_str());
    MsiRecordSetStringW(record_, 1, kText.c_str());
    MsiSetPropertyW(session_, L"P", kText.c_str());
    // Each entry pairs a call with the name under which its fault is planned; the two must match,
    // or the fault would not hit the call being tested.
    const struct {
        const char* function;
        Read read;
    } reads[] = {
        {"MsiRecordGetStringW",
         [&](LPWSTR b, DWORD* c) { return MsiRecordGetStringW(record_, 1, b, c); }},
        {"MsiGetPropertyW",
         [&](LPWSTR b, DWORD* c) { return MsiGetPropertyW(session_, L"P", b, c); }},
        {"MsiFormatRecordW",
         [&](LPWSTR b, DWORD* c) { return MsiFormatRecordW(session_, record_, b, c); }},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.function);
        standin::InjectFault(r.function, 1, 1627);
        WCHAR buffer[kBufferSize] = {kUntouched};
        DWORD count = kBufferSize;
        EXPECT_EQ(r.read(buffer, &count), 1627u);
        EXPECT_EQ(count, kBufferSize);
        EXPECT_EQ(buffer[0], kUntouched);
        // The same call is repeated with the untouched count of 16, which shows that the fault was
        // used up and left nothing behind that spoils a retry.
        EXPECT_EQ(r.read(buffer, &count), ERROR_SUCCESS) << "only the planned call fails";
    }
}

TEST(MsiReadContractText, EmbeddedNulCountsInTheLength) {
    // The length is given explicitly because the constructor would otherwise stop at the embedded
    // null and keep only "a".
    const std::wstring text(L"a\0b", 3);
    WCHAR buffer[5] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
    DWORD count = 5;
    EXPECT_EQ(standin::CopyOutText(text, buffer, &count), ERROR_SUCCESS);
    EXPECT_EQ(count, 3u);
    // Four characters are compared: the three of the text, with the null in the middle, and the
    // terminator after them.
    EXPECT_EQ(std::wstring(buffer, 4), std::wstring(L"a\0b\0", 4));
    // With neither a buffer nor a count there is nothing to hand out, and the copy counts as a
    // success.
    EXPECT_EQ(standin::CopyOutText(text, nullptr, nullptr), ERROR_SUCCESS);
}

}  // namespace
