#pragma once

#include "framework/message_box.h"

#include <functional>
#include <vector>

struct ShownBox {
    CString text;
    CString caption;
    UINT type = 0;
    HWND owner = nullptr;
};

// Answers every message box with OK at once and remembers it. While it is
// installed, code given to whileOpen runs as if the box were still on screen.
class RecordedBoxes final : public MessageBoxPresenter {
public:
    RecordedBoxes() : m_replaced(SetMessageBoxPresenter(this)) {}
    ~RecordedBoxes() override { SetMessageBoxPresenter(m_replaced); }
    RecordedBoxes(const RecordedBoxes&) = delete;
    RecordedBoxes& operator=(const RecordedBoxes&) = delete;

    int Show(HWND owner, const CString& text, const CString& caption, UINT type) override {
        shown.push_back({text, caption, type, owner});
        if (whileOpen) {
            whileOpen(shown.back());
        }
        return IDOK;
    }

    std::vector<CString> Texts() const {
        std::vector<CString> texts;
        for (const ShownBox& box : shown) {
            texts.push_back(box.text);
        }
        return texts;
    }

    std::vector<ShownBox> shown;
    std::function<void(const ShownBox&)> whileOpen;

private:
    MessageBoxPresenter* m_replaced;
};
