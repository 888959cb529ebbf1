#include "framework/resource_module.h"

// Icons come from the program's own resources, where the build put them as icon
// files with their 32 x 32 and 16 x 16 images.
HICON AfxLoadIcon(UINT id) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                         IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                         GetSystemMetrics(SM_CYICON), LR_SHARED));
}
