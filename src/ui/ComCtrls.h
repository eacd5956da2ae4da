// The window system's common controls: tree view, report-view list, status bar, image list.
// Item texts are bytes of the system's ANSI code page, as read from other windows.
#pragma once
#include "ui/Control.h"
#include "winsys/Handles.h"
#include <commctrl.h>
#include <optional>
#include <vector>

namespace ui {

class TImageList : public TObject {
public:
    // Masked images of the given size at 96 DPI, cut from a bitmap resource; maskColor is
    // transparent.
    TImageList(int width, int height, const wchar_t* resource, COLORREF maskColor);
    // The images scaled to dpi, made on first use at each DPI and kept with the object.
    HIMAGELIST Handle(int dpi) const;
    int Count() const { return ImageList_GetImageCount(lists_.front().handle.get()); }

private:
    struct AtDpi {
        int dpi;
        winsys::unique_himagelist handle;
    };
    AtDpi Make(int dpi) const;
    int width_, height_;
    const wchar_t* resource_;
    COLORREF maskColor_;
    mutable std::vector<AtDpi> lists_;
};

class TTreeView : public TWinControl {
public:
    TTreeView(TWinControl* parent, std::wstring name);

    void SetImages(const TImageList& images);
    // The indent of the design, in 96-DPI pixels.
    void SetIndent(int indent);

    // Appends a collapsed node as the last child of parent, or as the last root node when
    // parent is null; raises EComponentError when the control cannot take it.
    HTREEITEM AddChild(HTREEITEM parent, const std::string& text, int image = 0);
    void Clear();
    void BeginUpdate();
    void EndUpdate();

    HTREEITEM Selected() const;
    // Selecting a node expands its ancestors (TVM_SELECTITEM expands collapsed parents) and
    // scrolls it into view.
    void Select(HTREEITEM node);
    std::string Text(HTREEITEM node) const;
    int ImageIndex(HTREEITEM node) const;
    int SelectedIndex(HTREEITEM node) const;
    int Count() const;

    HTREEITEM FirstRoot() const { return Neighbour(nullptr, TVGN_ROOT); }
    HTREEITEM FirstChild(HTREEITEM node) const { return Neighbour(node, TVGN_CHILD); }
    HTREEITEM NextSibling(HTREEITEM node) const { return Neighbour(node, TVGN_NEXT); }
    HTREEITEM ParentOf(HTREEITEM node) const { return Neighbour(node, TVGN_PARENT); }
    // Depth first: a node, then its children, its whole subtree before its next sibling.
    HTREEITEM Next(HTREEITEM node) const;

    std::function<void(TObject* Sender, HTREEITEM Node)> OnChange;

protected:
    LRESULT Notify(NMHDR* hdr) override;
    void ChangeScale(int newDpi, int oldDpi) override;

private:
    const TImageList* images_ = nullptr;
    int indent_ = 0;
    HTREEITEM Neighbour(HTREEITEM node, UINT relation) const;
    TVITEMA Item(HTREEITEM node, UINT mask, char* text = nullptr, int size = 0) const;
};

class TListView : public TWinControl {
public:
    // A report view without column headers until ShowColumnHeaders.
    TListView(TWinControl* parent, std::wstring name);

    void SetSmallImages(const TImageList& images);
    void AddColumn(const std::wstring& caption);
    int ColumnCount() const;
    // LVSCW_AUTOSIZE fits a column to its texts; LVSCW_AUTOSIZE_USEHEADER fits it to its
    // header, and makes the last column fill the rest of the list's width.
    void SetColumnWidth(int column, int width);
    // Gives each column but the last the width LVSCW_AUTOSIZE gives, and the last the width
    // LVSCW_AUTOSIZE_USEHEADER gives, at the cost of the texts set since the last fit: each
    // column's widest text is kept as texts are set, measured as the list's fit measures them
    // (the list's own text, LVM_GETSTRINGWIDTH, the list's font). Exact while a row's texts are set once and never
    // replaced by narrower ones, as rows that are only ever added.
    void FitColumns();
    int ColumnWidth(int column) const;
    void ShowColumnHeaders();
    bool ColumnHeadersShown() const;

    // Inserts a row with its caption at index; returns the row's index.
    int InsertRow(int index, const std::string& caption);
    void SetSubItem(int row, int column, const std::string& text);
    void SetImageIndex(int row, int image);
    int ImageIndex(int row) const;
    std::string Text(int row, int column) const;
    int Count() const;
    int Selected() const;
    void Select(int row);

    TNotifyEvent OnDblClick;

protected:
    LRESULT Notify(NMHDR* hdr) override;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void ChangeScale(int newDpi, int oldDpi) override;

private:
    // The widest text of a column, and what the list's fit gives, learned from the list's own
    // fit: the padding it adds to a text of non-zero width (and the small image in column 0),
    // and the width it gives a column whose texts are all empty, which may be more than a
    // padding alone.
    struct ColumnFit {
        int widest = 0;
        std::optional<int> padding, emptyWidth;
        // The width learned for the column as it is, if any.
        std::optional<int> Width() const;
        void Learn(int width);
    };
    // What the last column's fit depends on: the client width, the horizontal scroll position
    // and where the column starts; and the width that fit gave.
    struct LastColumnRoom {
        int clientWidth, scroll, left, width;
        bool operator==(const LastColumnRoom&) const = default;
    };
    void Measure(int row, int column);
    void MeasureEveryRow();
    LastColumnRoom RoomOfLastColumn() const;

    const TImageList* smallImages_ = nullptr;
    std::vector<ColumnFit> fits_;
    std::optional<LastColumnRoom> lastRoom_;
};

class TStatusBar : public TWinControl {
public:
    // One panel without bevel that fills the bar, and the sizing grip.
    TStatusBar(TWinControl* parent, std::wstring name);
};

}  // namespace ui
