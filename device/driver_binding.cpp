#include "d2xx/entry_points.h"
#include "framework/win_app.h"
#include "ui/reader_dlg.h"

#include <array>
#include <type_traits>

namespace {

struct EntryPoint {
    const char* name;
    void (*bind)(CReaderDlg& dlg, void* address);
};

template <auto Member> void Bind(CReaderDlg& dlg, void* address) {
    using Pointer = std::remove_reference_t<decltype(dlg.*Member)>;
    dlg.*Member = reinterpret_cast<Pointer>(address);
}

#define ENTRY_POINT(name) EntryPoint{"FT_" #name, &Bind<&CReaderDlg::m_pfn##name>},
constexpr std::array kEntryPoints = {D2XX_ENTRY_POINTS(ENTRY_POINT)};
#undef ENTRY_POINT

} // namespace

void CReaderDlg::LoadDriver() {
    m_hDriver = LoadLibraryA("Ftd2xx.dll");
    if (m_hDriver == nullptr) {
        AfxMessageBox("Error: Can't Load ft8u245.dll");
        return;
    }
    // The first missing entry point stops the lookup: it and all after it stay
    // unbound, and their wrappers say so whenever they are called.
    for (const EntryPoint& entryPoint : kEntryPoints) {
        void* address = reinterpret_cast<void*>(GetProcAddress(m_hDriver, entryPoint.name));
        entryPoint.bind(*this, address);
        if (address == nullptr) {
            AfxMessageBox(CString("Error: Can't Find ") + entryPoint.name);
            return;
        }
    }
}
