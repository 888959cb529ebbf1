/*
 * Serialises a dialog description into the flat run of 16-bit words that the dialog manager
 * parses. WriteDialogTemplate emits the header, caption and font, then WriteControl appends one
 * record per control, with ClassOf choosing its window class and styles. Nothing in the data names
 * a field, so the order and width of each write are the format itself.
 */
#include "framework/win32/dialog_template_writer.h"

#include "framework/win32/text.h"

namespace {

// Predefined window classes by their atoms, as templates name them.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;

// Default character set, normal weight, not italic.
constexpr BYTE kDefaultCharset = 1;

class TemplateWriter {
public:
    void Word(WORD value) { m_words.push_back(value); }
    // Low word first, the little-endian layout of a DWORD: 0x00010002 is stored as 0x0002, 0x0001.
    void Dword(DWORD value) {
        Word(LOWORD(value));
        Word(HIWORD(value));
    }
    // Negative values keep their 16-bit two's complement form: -1 is written as 0xFFFF.
    void Short(int value) { Word(static_cast<WORD>(static_cast<short>(value))); }
    void Text(const char* text) {
        for (wchar_t c : Widen(text)) {
            Word(static_cast<WORD>(c));
        }
        // The terminator is written even for an empty text, which is then a single 0 word.
        Word(0);
    }
    // The 0xFFFF marks the next word as a number, a class atom or a resource id, where a string
    // could stand instead.
    void Ordinal(WORD value) {
        Word(0xFFFF);
        Word(value);
    }
    // Every item starts on a DWORD boundary.
    void AlignToDword() {
        // Counted in words from the template's start: after 21 words one 0 is added, and the item
        // begins at word 22, byte 44.
        if (m_words.size() % 2 != 0) {
            Word(0);
        }
    }
    // Moves the buffer out, so this is the last call on a writer.
    std::vector<WORD> Take() { return std::move(m_words); }

private:
    std::vector<WORD> m_words;
};

bool Has(const ControlTemplate& control, unsigned style) {
    return (control.style & style) != 0;
}

struct ControlClass {
    WORD atom;
    DWORD style;
};

ControlClass ClassOf(const ControlTemplate& control) {
    using namespace ControlStyle;
    switch (control.kind) {
    case ControlKind::PushButton:
        return {kButtonClass, BS_PUSHBUTTON};
    case ControlKind::DefPushButton:
        return {kButtonClass, BS_DEFPUSHBUTTON};
    case ControlKind::CheckBox:
        return {kButtonClass, BS_AUTOCHECKBOX};
    case ControlKind::GroupBox:
        return {kButtonClass, BS_GROUPBOX | (Has(control, CenterText) ? BS_CENTER : 0U)};
    case ControlKind::Edit:
        return {kEditClass, ES_AUTOHSCROLL | (Has(control, ReadOnly) ? ES_READONLY : 0U) |
                                (Has(control, CenterText) ? ES_CENTER : ES_LEFT) |
                                (Has(control, Border) ? WS_BORDER : 0U)};
    case ControlKind::IconLabel:
        return {kStaticClass, SS_ICON};
    case ControlKind::Label:
        break;
    }
    // WS_GROUP makes each label start a new group, which ends the group of the controls before it.
    return {kStaticClass, SS_LEFT | WS_GROUP};
}

void WriteControl(TemplateWriter& out, const ControlTemplate& control) {
    // Texts vary in length, so the previous record can end on an odd word; padding goes before an
    // item, and none follows the last one.
    out.AlignToDword();
    const ControlClass controlClass = ClassOf(control);
    const DWORD style = WS_CHILD | WS_VISIBLE | controlClass.style |
                        (Has(control, ControlStyle::TabStop) ? WS_TABSTOP : 0U);
    out.Dword(0); // help id
    out.Dword(0); // extended style
    out.Dword(style);
    out.Short(control.x);
    out.Short(control.y);
    out.Short(control.cx);
    out.Short(control.cy);
    out.Dword(static_cast<DWORD>(control.id));
    out.Ordinal(controlClass.atom);
    // An icon label's title is the number of its icon resource, not a text.
    if (control.kind == ControlKind::IconLabel) {
        out.Ordinal(static_cast<WORD>(control.iconId));
    } else {
        out.Text(control.text);
    }
    out.Word(0); // no creation data
}

} // namespace

std::vector<WORD> WriteDialogTemplate(const DialogTemplate& dialogTemplate, bool unowned) {
    TemplateWriter out;
    out.Word(1);      // version
    out.Word(0xFFFF); // extended template
    out.Dword(0);     // help id
    out.Dword(unowned ? WS_EX_APPWINDOW : 0U);
    // WS_VISIBLE is left out because DialogBoxIndirectParamW shows the dialog itself after
    // WM_INITDIALOG. DS_SETFONT announces the font fields written after the caption; without it
    // they would be read as the first item.
    out.Dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    // The manager reads exactly this many items, so it must match the loop below.
    out.Word(static_cast<WORD>(dialogTemplate.controls.size()));
    out.Short(0);
    out.Short(0);
    out.Short(dialogTemplate.cx);
    out.Short(dialogTemplate.cy);
    out.Word(0); // no menu
    out.Word(0); // the dialog class
    out.Text(dialogTemplate.caption);
    out.Word(static_cast<WORD>(dialogTemplate.pointSize));
    out.Word(0);                            // weight
    // The low byte comes first in memory: 0x0100 gives the bytes 0 and 1.
    out.Word(MAKEWORD(0, kDefaultCharset)); // not italic, then the character set
    out.Text(dialogTemplate.fontFace);
    for (const ControlTemplate& control : dialogTemplate.controls) {
        WriteControl(out, control);
    }
    return out.Take();
}
