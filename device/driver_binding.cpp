#include "d2xx/library_binding.h"
#include "framework/win_app.h"
#include "ui/reader_dlg.h"

void CReaderDlg::LoadDriver() {
    m_hDriver = LoadD2xxLibrary();
    if (m_hDriver == nullptr) {
        AfxMessageBox("Error: Can't Load ft8u245.dll");
        return;
    }
    // The first missing entry point stops the lookup: it and all after it stay
    // unbound, and their wrappers say so whenever they are called.
    D2xxEntryPoints bound;
    const std::string_view missing = BindD2xxEntryPoints(m_hDriver, bound);
#define DRIVER_ENTRY_POINT_COPY(name) m_pfn##name = bound.name;
    D2XX_ENTRY_POINTS(DRIVER_ENTRY_POINT_COPY)
#undef DRIVER_ENTRY_POINT_COPY
    if (!missing.empty()) {
        AfxMessageBox(CString("Error: Can't Find ") + CString(missing));
    }
}
