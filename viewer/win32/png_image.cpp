/*
 * Encodes pixels as PNG into a stream in memory through WIC, then copies the finished bytes to the
 * caller's std::ostream. The steps form one chain of conditions in which each runs only if those
 * before it succeeded, and the first failure supplies the reason. The interfaces are released on
 * every way out. COM must already be initialised on the calling thread.
 */
#include "viewer/win32/png_image.h"

#include "platform/win32/wide_text.h"

#include <wincodec.h>

namespace {

// A COM pointer, released when it goes.
template <class Interface> class Com {
public:
    Com() = default;
    ~Com() {
        if (m_pointer != nullptr) {
            m_pointer->Release();
        }
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    // For calls that hand back an interface through a pointer. They overwrite what is held without
    // releasing it, so this is meant for a Com that is still empty.
    Interface** operator&() { return &m_pointer; }
    Interface* operator->() const { return m_pointer; }
    Interface* get() const { return m_pointer; }

private:
    Interface* m_pointer = nullptr;
};

bool Failed(HRESULT result, std::string* reason) {
    if (SUCCEEDED(result)) {
        return false;
    }
    if (reason != nullptr) {
        *reason = SystemReason(static_cast<DWORD>(result));
    }
    return true;
}

} // namespace

bool WritePng(std::ostream& out, const void* pixels, int width, int height, std::string* reason) {
    Com<IWICImagingFactory> factory;
    Com<IWICBitmap> bitmap;
    Com<IStream> stream;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    // Four bytes a pixel and no padding between rows: a width of 100 gives 400 bytes a row, and 50
    // rows take 20000.
    const UINT stride = static_cast<UINT>(width) * 4;
    // A variable, not the constant itself, because SetPixelFormat writes back the format the
    // encoder will really use.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (Failed(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory)),
               reason) ||
        Failed(factory->CreateBitmapFromMemory(
                   static_cast<UINT>(width), static_cast<UINT>(height), GUID_WICPixelFormat32bppBGR,
                   stride, stride * static_cast<UINT>(height),
                   static_cast<BYTE*>(const_cast<void*>(pixels)), &bitmap),
               reason) ||
        Failed(CreateStreamOnHGlobal(nullptr, TRUE, &stream), reason) ||
        Failed(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder), reason) ||
        Failed(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), reason) ||
        Failed(encoder->CreateNewFrame(&frame, nullptr), reason) ||
        Failed(frame->Initialize(nullptr), reason) ||
        Failed(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)), reason) ||
        Failed(frame->SetPixelFormat(&format), reason) ||
        Failed(frame->WriteSource(bitmap.get(), nullptr), reason) ||
        Failed(frame->Commit(), reason) || Failed(encoder->Commit(), reason)) {
        return false;
    }
    STATSTG status{};
    HGLOBAL memory = nullptr;
    // The size is taken from the stream, since the memory block behind it can be larger than what
    // was written. The block belongs to the stream, which frees it on release, so it is only
    // locked and unlocked here.
    if (Failed(stream->Stat(&status, STATFLAG_NONAME), reason) ||
        Failed(GetHGlobalFromStream(stream.get(), &memory), reason)) {
        return false;
    }
    const void* bytes = GlobalLock(memory);
    out.write(static_cast<const char*>(bytes),
              static_cast<std::streamsize>(status.cbSize.QuadPart));
    GlobalUnlock(memory);
    return static_cast<bool>(out);
}
