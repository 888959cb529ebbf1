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

// FT_Write and FT_Read first, the rest in member order.
constexpr std::array kEntryPoints = {
    EntryPoint{"FT_Write", &Bind<&CReaderDlg::m_pfnWrite>},
    EntryPoint{"FT_Read", &Bind<&CReaderDlg::m_pfnRead>},
    EntryPoint{"FT_Open", &Bind<&CReaderDlg::m_pfnOpen>},
    EntryPoint{"FT_OpenEx", &Bind<&CReaderDlg::m_pfnOpenEx>},
    EntryPoint{"FT_ListDevices", &Bind<&CReaderDlg::m_pfnListDevices>},
    EntryPoint{"FT_Close", &Bind<&CReaderDlg::m_pfnClose>},
    EntryPoint{"FT_ResetDevice", &Bind<&CReaderDlg::m_pfnResetDevice>},
    EntryPoint{"FT_Purge", &Bind<&CReaderDlg::m_pfnPurge>},
    EntryPoint{"FT_SetTimeouts", &Bind<&CReaderDlg::m_pfnSetTimeouts>},
    EntryPoint{"FT_GetQueueStatus", &Bind<&CReaderDlg::m_pfnGetQueueStatus>},
    EntryPoint{"FT_SetFlowControl", &Bind<&CReaderDlg::m_pfnSetFlowControl>},
    EntryPoint{"FT_SetBaudRate", &Bind<&CReaderDlg::m_pfnSetBaudRate>},
    EntryPoint{"FT_SetDataCharacteristics", &Bind<&CReaderDlg::m_pfnSetDataCharacteristics>},
    EntryPoint{"FT_GetStatus", &Bind<&CReaderDlg::m_pfnGetStatus>},
};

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
