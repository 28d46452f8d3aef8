// A picture decoded by the system's OLE loader, owned until released.
#include "view/win/ole_picture.h"

#include <cstring>
#include <optional>

#include "common/files.h"

bool OlePicture::Load(const std::string& path) {
    Release();
    const std::optional<std::string> data = files::Read(path);
    if (!data || data->empty()) return false;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, data->size());
    if (!block) return false;
    void* bytes = GlobalLock(block);
    if (!bytes) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(bytes, data->data(), data->size());
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // The stream frees the block when it is released.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
        GlobalFree(block);
        return false;
    }
    void* loaded = nullptr;
    const HRESULT result = OleLoadPicture(stream, static_cast<LONG>(data->size()), FALSE,
                                          IID_IPicture, &loaded);
    stream->Release();
    if (FAILED(result) || !loaded) return false;
    picture_ = static_cast<IPicture*>(loaded);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture_->get_Width(&width);
    picture_->get_Height(&height);
    himetric_width_ = width;
    himetric_height_ = height;
    return true;
}

void OlePicture::Release() {
    if (picture_) picture_->Release();
    picture_ = nullptr;
    himetric_width_ = 0;
    himetric_height_ = 0;
}

void OlePicture::Render(HDC dc, PixelSize size) const {
    if (!picture_) return;
    // HIMETRIC runs upwards: the source starts at the bottom edge with a negative height.
    picture_->Render(dc, 0, 0, size.width, size.height, 0, himetric_height_, himetric_width_,
                     -himetric_height_, nullptr);
}
