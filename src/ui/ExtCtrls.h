// Panels and the controls drawn on their parent: image, bevel, label, paint box, speed
// button and splitter.
#pragma once
#include "ui/Control.h"
#include "winsys/Gdi.h"

namespace ui {

enum class TBevelCut { bvNone, bvLowered };
enum class TAlignment { taLeftJustify, taCenter };

class TPanel : public TWinControl {
public:
    TPanel(TWinControl* parent, std::wstring name);
    std::wstring Caption;
    TBevelCut BevelOuter = TBevelCut::bvNone;
    TAlignment Alignment = TAlignment::taCenter;

    RECT AlignRect() const override;

protected:
    void PaintBackground(HDC dc) override;
};

// Loads a bitmap resource of the program as a device-independent bitmap.
winsys::unique_hbitmap LoadBitmapResource(const wchar_t* name);
SIZE BitmapSize(HBITMAP bitmap);

// The picture is drawn in its scaled size, or stretched to the control; either way each of its
// pixels becomes a whole block of screen pixels.
class TImage : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    bool Stretch = false;
    // With AutoSize the control takes the scaled size of its picture.
    bool AutoSize = false;

    void LoadPicture(const wchar_t* resource);
    // Copies the other image's picture into this one.
    void AssignPicture(const TImage& source);
    HBITMAP Picture() const { return picture_.get(); }
    void Paint(HDC dc) override;

protected:
    void ChangeScale(int newDpi, int oldDpi) override;

private:
    void FitPicture();
    void SetPicture(winsys::unique_hbitmap picture);
    winsys::unique_hbitmap picture_;
};

enum class TBevelShape { bsTopLine, bsLeftLine };

class TBevel : public TGraphicControl {
public:
    TBevel(TWinControl* parent, std::wstring name, TBevelShape shape)
        : TGraphicControl(parent, std::move(name)), shape_(shape) {}
    void Paint(HDC dc) override;

private:
    TBevelShape shape_;
};

class TLabel : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    // The label takes the size of its text in its parent's font.
    void SetCaption(const std::wstring& caption);
    const std::wstring& Caption() const { return caption_; }
    void Paint(HDC dc) override;

protected:
    void ChangeScale(int newDpi, int oldDpi) override;

private:
    std::wstring caption_;
};

// A drawing surface with no picture of its own: what is drawn on it stays until repainted.
class TPaintBox : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    void Paint(HDC) override {}
    // Fills a rectangle in the control's coordinates, clipped to the control.
    void FillRect(const RECT& r, TColor color);
};

// Draws a glyph of square pictures side by side with its top-left corner at (left, top), scaled
// to dpi: the left picture, or the right one while disabled when the glyph has two.
void DrawGlyph(HDC dc, HBITMAP glyph, bool enabled, int left, int top, int dpi);

class TSpeedButton : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    // A glyph of two square pictures side by side: enabled on the left, disabled on the right.
    void LoadGlyph(const wchar_t* resource);
    void Paint(HDC dc) override;
    bool Down() const { return down_; }

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseCaptureLost() override;

private:
    void SetDown(bool down);
    winsys::unique_hbitmap glyph_;
    bool down_ = false;
    bool tracking_ = false;
};

// A bottom-aligned splitter: dragging it sets the height of the bottom-aligned strip directly
// below it, live. That strip keeps at least MinSize pixels of the design, and so does the space left over
// when every other top- and bottom-aligned strip, hidden ones and the splitter included,
// keeps its height.
class TSplitter : public TGraphicControl {
public:
    TSplitter(TWinControl* parent, std::wstring name);
    static constexpr int MinSize = 30;
    void Paint(HDC dc) override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseCaptureLost() override;

private:
    TControl* SizedControl() const;
    int MaxSize(const TControl& sized) const;
    TControl* sized_ = nullptr;  // while dragging
    int downY_ = 0;  // in the parent's coordinates
    int downHeight_ = 0;
};

}  // namespace ui
