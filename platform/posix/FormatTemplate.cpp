// MsiFormatRecordW's template language.
//
// One pass over the template with a stack of open "[...]" references and
// "{...}" groups. Text goes into the innermost open frame; a closing bracket
// resolves its frame's (already formatted) text as a reference, which is how
// "[[A]]" resolves from the inside out. Property and environment values are
// never formatted again. In a session a field's value is formatted once, for
// its property references only: "[1]" with field 1 "[prop]" gives prop's
// value, while a "[2]" in it stays as written (as Windows lists an empty
// template's fields). That inner pass substitutes no fields, so a field that
// names itself cannot recurse.
//
// Choices where the installer's documents say nothing:
// - An unmatched '[' stays in the text together with everything after it,
//   unformatted ("[a[1]b" stays as written, as Windows answers); an unmatched
//   '{' stays and what follows it is formatted. A closer that meets frames
//   still open inside its own settles them that way first ("{[1.} [1]" gives
//   "{[1.} " and field 1).
// - Groups do not nest: a '{' inside a group is plain text and the group
//   ends at the first '}' ("{abc{d[one]ef}}" gives "abc{dmercuryef}", as
//   Windows answers). A group inside a reference's brackets is a group of
//   its own. A group counts the references in it, inside brackets too.
//   "{}" vanishes.
// - In a session "[\c]" and "[~]" are text, not references: they do not make
//   a group drop or keep its braces, and a reference whose name holds them
//   stays as written ("[[\3]]" gives "[3]", as Windows answers).
// - A field number that a property's or an environment variable's value
//   wrote names no field: "[[P]]" with P = "1" gives "[1]", as Windows
//   answers. A number that field values wrote does ("[[1]]" with field 1 =
//   "2" gives field 2).
// - "[0]" is the template itself, unformatted.
// - "{{" drops everything up to the next "}}" ("{{def}}" and "{{[1]}}" give
//   nothing); with no "}}" after it, every brace from there on is plain text
//   ("{{[1]}" gives "{{hoo}"), as Windows answers.
// - "[]" in a session is a reference to nothing: it gives nothing.
// - "[#file]", "[!file]" and "[$component]" ask the lookup for the name with
//   its mark; a lookup over plain properties knows none, so they give
//   nothing, as before costing.
// - With no session (no property lookup) only "[n]" is replaced: "[Name]",
//   "[%ENV]", "[\c]", "[~]" and "[]" stay as written. Groups still act; a
//   group holding a reference that stays as written keeps its braces around
//   its formatted text ("{[1][bad]}" gives "{hoo[bad]}").
// - Frames nest at most kMaxOpenFrames deep; a deeper opener is plain text,
//   which keeps the work proportional to the length times that bound.
#include "FormatAndCondition.h"

#include "FormatEnvironment.h"

namespace standin {
namespace {

constexpr size_t kMaxOpenFrames = 100;

enum class FrameKind { Root, Reference, Group };

// How "[n]" is taken: replaced by field n, or (while formatting a field's own
// value) left as written.
enum class FieldReferences { Substitute, AsWritten };

using FieldList = std::vector<std::optional<std::wstring>>;

struct Frame {
    FrameKind kind = FrameKind::Root;
    size_t openedAt = 0;  // index of the opening '[' or '{' in the template
    std::wstring text;    // formatted content so far
    // "[\c]": `text` holds c and the rest up to ']' is dropped.
    bool escape = false;
    // The content holds text from "[\c]" or "[~]": it cannot name anything.
    bool holdsEscapedText = false;
    // The content holds text from a property's or environment variable's
    // value: as a name it can name a property, never a field.
    bool holdsValueText = false;
    // References met in this frame (for a group: the ones it decides on).
    bool sawReference = false;
    bool sawEmptyReference = false;
    // A reference that nothing here can look up stayed as written.
    bool sawReferenceAsWritten = false;
};

struct Resolution {
    std::wstring text;
    bool isReference = false;  // false: plain text
    bool isEscapedText = false;
    bool keptAsWritten = false;
    bool isValueText = false;  // a property's or environment variable's value
};

// Appends `piece`, taking its buffer when `to` is empty: groups nested
// through brackets then hand their text outwards without copying it at
// every level.
void AppendMoved(std::wstring& to, std::wstring&& piece) {
    if (to.empty())
        to = std::move(piece);
    else
        to += piece;
}

// A bracket or a brace: what makes a template more than its own text.
bool IsGroupMark(wchar_t c) {
    return c == L'[' || c == L']' || c == L'{' || c == L'}';
}

// The index of the first bracket or brace of `text` at or after `from`; the
// text's length when there is none.
size_t NextSpecial(const std::wstring& text, size_t from) {
    const size_t end = text.size();
    while (from < end && !IsGroupMark(text[from]))
        ++from;
    return from;
}

bool AllDigits(const std::wstring& text) {
    if (text.empty())
        return false;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
    }
    return true;
}

// A field's value as a session shows it: its property references replaced,
// its field references left as written. Without a session the value is taken
// as it is.
std::wstring FormatFieldValue(const std::wstring& value, const PropertyLookup* properties);

class TemplateFormatter {
public:
    TemplateFormatter(const std::wstring& templateText, const FieldList& fields,
                      const PropertyLookup* properties,
                      FieldReferences fieldReferences = FieldReferences::Substitute)
        : template_(templateText),
          fields_(fields),
          properties_(properties),
          fieldReferences_(fieldReferences) {}

    std::wstring Format() {
        frames_.push_back(Frame{});
        frames_.front().text.reserve(template_.size());
        const size_t end = template_.size();
        for (at_ = 0; at_ < end; ++at_) {
            // Text between brackets and braces goes in whole.
            const size_t special = NextSpecial(template_, at_);
            if (special > at_) {
                TakeText(special);
                at_ = special;
                if (at_ == end)
                    break;
            }
            Take(template_[at_]);
        }
        if (frames_.size() > 1)
            SettleUnclosedAbove(0, template_.size());
        return std::move(frames_.front().text);
    }

private:
    // The plain characters from at_ up to `end`: into the innermost frame,
    // or dropped after an escape's character.
    void TakeText(size_t end) {
        Frame& top = frames_.back();
        if (!top.escape)
            top.text.append(template_, at_, end - at_);
    }

    void Take(wchar_t c) {
        Frame& top = frames_.back();
        if (top.escape) {
            // Everything after the escaped character is dropped, up to ']'.
            if (c == L']')
                CloseReference(frames_.size() - 1);
            else if (c == L'}' && !bracesAreText_)
                CloseInnermost(FrameKind::Group);
            return;
        }
        switch (c) {
        case L'[':
            if (frames_.size() <= kMaxOpenFrames) {
                OpenReference();
                return;
            }
            break;
        case L'{':
            // Inside a group a brace is text: groups do not nest.
            if (bracesAreText_ || top.kind == FrameKind::Group)
                break;
            if (at_ + 1 < template_.size() && template_[at_ + 1] == L'{') {
                if (DropDoubleBraces())
                    return;
                break;
            }
            if (frames_.size() <= kMaxOpenFrames) {
                Open(FrameKind::Group);
                return;
            }
            break;
        case L']':
            if (CloseInnermost(FrameKind::Reference))
                return;
            break;
        case L'}':
            if (!bracesAreText_ && CloseInnermost(FrameKind::Group))
                return;
            break;
        default:
            break;
        }
        top.text += c;
    }

    // At "{{": skips to just past the next "}}" and answers true; with none
    // left, braces are plain text from here on and it answers false. Either
    // way the text searched is never searched again.
    bool DropDoubleBraces() {
        const size_t close = template_.find(L"}}", at_ + 2);
        if (close == std::wstring::npos) {
            bracesAreText_ = true;
            return false;
        }
        // A name that held a dropped part names nothing ("[1{{boo}}]" stays).
        if (frames_.back().kind == FrameKind::Reference)
            frames_.back().holdsEscapedText = true;
        at_ = close + 1;
        return true;
    }

    void Open(FrameKind kind) {
        Frame frame;
        frame.kind = kind;
        frame.openedAt = at_;
        frames_.push_back(std::move(frame));
    }

    void OpenReference() {
        Open(FrameKind::Reference);
        // "[\c": c is taken whatever it is, so "[\]]" gives "]".
        if (at_ + 2 < template_.size() && template_[at_ + 1] == L'\\') {
            frames_.back().escape = true;
            frames_.back().text = template_[at_ + 2];
            at_ += 2;
        }
    }

    // Closes the innermost open frame of `kind`; false when there is none.
    bool CloseInnermost(FrameKind kind) {
        for (size_t i = frames_.size() - 1; i > 0; --i) {
            if (frames_[i].kind == kind) {
                if (kind == FrameKind::Reference)
                    CloseReference(i);
                else
                    CloseGroup(i);
                return true;
            }
        }
        return false;
    }

    // Frames above `index` were never closed. From the first unclosed
    // reference on, the written text up to `end` stays unformatted; an
    // unclosed group keeps its '{' and its formatted text.
    void SettleUnclosedAbove(size_t index, size_t end) {
        for (size_t i = index + 1; i < frames_.size(); ++i) {
            if (frames_[i].kind == FrameKind::Reference) {
                const size_t from = frames_[i].openedAt;
                frames_[i - 1].text.append(template_, from, end - from);
                frames_.resize(i);
                break;
            }
        }
        while (frames_.size() > index + 1) {
            Frame group = std::move(frames_.back());
            frames_.pop_back();
            group.text.insert(group.text.begin(), L'{');
            AppendMoved(frames_.back().text, std::move(group.text));
        }
    }

    // Takes frame `index` off the stack, settling any still open inside it.
    Frame TakeFrame(size_t index) {
        if (index + 1 < frames_.size())
            SettleUnclosedAbove(index, at_);
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        return frame;
    }

    void CloseReference(size_t index) {
        const Frame reference = TakeFrame(index);
        Frame& parent = frames_.back();

        const Resolution resolved = Resolve(reference);
        parent.text += resolved.text;
        if (resolved.isEscapedText)
            parent.holdsEscapedText = true;
        if (resolved.isValueText && !resolved.text.empty())
            parent.holdsValueText = true;
        // References inside the name count for the enclosing group too.
        parent.sawReference = parent.sawReference || reference.sawReference;
        parent.sawEmptyReference = parent.sawEmptyReference || reference.sawEmptyReference;
        parent.sawReferenceAsWritten = parent.sawReferenceAsWritten ||
                                       reference.sawReferenceAsWritten || resolved.keptAsWritten;
        if (resolved.isReference) {
            parent.sawReference = true;
            if (resolved.text.empty())
                parent.sawEmptyReference = true;
        }
    }

    void CloseGroup(size_t index) {
        Frame group = TakeFrame(index);
        Frame& parent = frames_.back();
        parent.holdsValueText = parent.holdsValueText || group.holdsValueText;

        if (group.sawReferenceAsWritten) {
            // Nothing can tell whether that reference would give text.
            group.text.insert(group.text.begin(), L'{');
            group.text += L'}';
            AppendMoved(parent.text, std::move(group.text));
        } else if (!group.sawReference) {
            if (!group.text.empty()) {
                group.text.insert(group.text.begin(), L'{');
                group.text += L'}';
                AppendMoved(parent.text, std::move(group.text));
            }
        } else if (!group.sawEmptyReference) {
            AppendMoved(parent.text, std::move(group.text));
        }
        // A group with a reference that gave nothing vanishes whole.
    }

    std::wstring WrittenText(const Frame& frame) const {
        return template_.substr(frame.openedAt, at_ + 1 - frame.openedAt);
    }

    static Resolution AsWritten(std::wstring text) { return {std::move(text), false, false, true}; }

    Resolution Resolve(const Frame& reference) {
        const std::wstring& name = reference.text;
        if (reference.escape) {
            if (!properties_)
                return AsWritten(WrittenText(reference));
            return {name, false, true};
        }
        if (reference.holdsEscapedText)
            return {L'[' + name + L']', false, false};
        if (AllDigits(name) && reference.holdsValueText)
            return {L'[' + name + L']', false, false};
        if (AllDigits(name)) {
            if (fieldReferences_ == FieldReferences::AsWritten)
                return AsWritten(L'[' + name + L']');
            return {FieldText(name), true, false};
        }
        if (!properties_)
            return AsWritten(L'[' + name + L']');
        if (name.empty())
            return {std::wstring(), true, false};
        if (name == L"~")
            return {std::wstring(1, L'\0'), false, true};
        // A name that a substitution made into "\c" escapes as written ones do.
        if (name.size() >= 2 && name[0] == L'\\')
            return {std::wstring(1, name[1]), false, true};
        switch (name[0]) {
        case L'%':
            return {ReadEnvironmentVariable(name.substr(1)).value_or(std::wstring()), true, false,
                    false, true};
        default:
            break;
        }
        // "[#file]", "[!file]" and "[$component]" reach the lookup with their
        // mark: the session answers them once costing has placed the package.
        std::wstring value;
        if (!*properties_ || !(*properties_)(name, value))
            value.clear();
        return {std::move(value), true, false, false, true};
    }

    std::wstring FieldText(const std::wstring& digits) {
        const size_t firstSignificant = digits.find_first_not_of(L'0');
        if (firstSignificant == std::wstring::npos)
            return template_;  // "[0]"
        if (digits.size() - firstSignificant > 9)
            return std::wstring();  // far past any record's last field
        const size_t index = std::stoul(digits.substr(firstSignificant));
        if (index > fields_.size() || !fields_[index - 1])
            return std::wstring();
        // Each field is formatted once however often the template names it.
        if (formattedFields_.empty())
            formattedFields_.resize(fields_.size());
        std::optional<std::wstring>& formatted = formattedFields_[index - 1];
        if (!formatted)
            formatted = FormatFieldValue(*fields_[index - 1], properties_);
        return *formatted;
    }

    const std::wstring& template_;
    const FieldList& fields_;
    const PropertyLookup* properties_;
    const FieldReferences fieldReferences_;
    std::vector<std::optional<std::wstring>> formattedFields_;
    std::vector<Frame> frames_;
    size_t at_ = 0;
    bool bracesAreText_ = false;  // after a "{{" that no "}}" follows
};

std::wstring FormatFieldValue(const std::wstring& value, const PropertyLookup* properties) {
    if (!properties || value.empty())
        return value;
    static const FieldList kNoFields;
    return TemplateFormatter(value, kNoFields, properties, FieldReferences::AsWritten).Format();
}

// What the installer answers for an empty template: every field as "n: value ".
std::wstring ListFields(const FieldList& fields, const PropertyLookup* properties) {
    std::wstring out;
    for (size_t i = 0; i < fields.size(); ++i) {
        out += std::to_wstring(i + 1);
        out += L": ";
        if (fields[i])
            out += FormatFieldValue(*fields[i], properties);
        out += L' ';
    }
    return out;
}

}  // namespace

bool IsCostedReference(const std::wstring& name) {
    return !name.empty() && (name[0] == L'#' || name[0] == L'!' || name[0] == L'$');
}

bool FormatsToItself(const std::wstring& templateText) {
    return !templateText.empty() && NextSpecial(templateText, 0) == templateText.size();
}

bool FormatsToItself(const CompactText& templateText) {
    return !templateText.empty() && !templateText.AnyUnit([](wchar_t c) { return IsGroupMark(c); });
}

std::wstring FormatTemplate(const std::wstring& templateText, const FieldList& fields,
                            const PropertyLookup* properties) {
    if (templateText.empty())
        return ListFields(fields, properties);
    // Most templates (log lines among them) hold no brackets or braces.
    if (FormatsToItself(templateText))
        return templateText;
    return TemplateFormatter(templateText, fields, properties).Format();
}

}  // namespace standin
