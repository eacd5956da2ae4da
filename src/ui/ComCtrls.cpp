#include "ui/ComCtrls.h"
#include "ui/ExtCtrls.h"
#include <algorithm>
#include <iterator>

namespace ui {

// ---------------------------------------------------------------- TImageList

// ImageList_AddMasked sets the mask bit of every pixel of maskColor, so those pixels are transparent.
TImageList::TImageList(int width, int height, const wchar_t* resource, COLORREF maskColor)
    : width_(width), height_(height), resource_(resource), maskColor_(maskColor) {
    lists_.push_back(Make(DpiGet(nullptr)));
}

// The bitmap is scaled whole, before it is cut into images.
TImageList::AtDpi TImageList::Make(int dpi) const {
    const SIZE size = ScaledSize({width_, height_}, dpi);
    AtDpi made{dpi, winsys::unique_himagelist(ImageList_Create(size.cx, size.cy, ILC_COLOR24 | ILC_MASK, 2, 2))};
    const auto bitmap = ScaledBitmap(LoadBitmapResource(resource_).get(), dpi);
    ImageList_AddMasked(made.handle.get(), bitmap.get(), maskColor_);
    return made;
}

HIMAGELIST TImageList::Handle(int dpi) const {
    for (const AtDpi& list : lists_)
        if (list.dpi == dpi) return list.handle.get();
    lists_.push_back(Make(dpi));
    return lists_.back().handle.get();
}

// ---------------------------------------------------------------- TTreeView

// The ...A messages carry texts in the ANSI code page though the control is a Unicode window.
TTreeView::TTreeView(TWinControl* parent, std::wstring name) : TWinControl(parent, std::move(name)) {
    TabStop = true;
    CreateSystemWindow(
        WC_TREEVIEWW,
        WS_TABSTOP | WS_CLIPSIBLINGS | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
        WS_EX_CLIENTEDGE);
}

// A tree view never destroys its image list.
void TTreeView::SetImages(const TImageList& images) {
    images_ = &images;
    TreeView_SetImageList(Handle(), images.Handle(Dpi()), TVSIL_NORMAL);
}

void TTreeView::SetIndent(int indent) {
    indent_ = indent;
    TreeView_SetIndent(Handle(), Scale(indent));
}

void TTreeView::ChangeScale(int newDpi, int oldDpi) {
    TWinControl::ChangeScale(newDpi, oldDpi);
    if (images_) SetImages(*images_);
    SetIndent(indent_);
}

HTREEITEM TTreeView::AddChild(HTREEITEM parent, const std::string& text, int image) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<char*>(text.c_str());
    insert.item.iImage = insert.item.iSelectedImage = image;
    auto node =
        reinterpret_cast<HTREEITEM>(::SendMessageW(Handle(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    if (!node) throw EComponentError("ツリーにノードを追加できません");
    return node;
}

void TTreeView::Clear() { TreeView_DeleteAllItems(Handle()); }
void TTreeView::BeginUpdate() { ::SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0); }

void TTreeView::EndUpdate() {
    ::SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

HTREEITEM TTreeView::Selected() const { return TreeView_GetSelection(Handle()); }
void TTreeView::Select(HTREEITEM node) { TreeView_SelectItem(Handle(), node); }

TVITEMA TTreeView::Item(HTREEITEM node, UINT mask, char* text, int size) const {
    TVITEMA item{};
    item.mask = mask;
    item.hItem = node;
    item.pszText = text;
    item.cchTextMax = size;
    ::SendMessageW(Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return item;
}

// Texts are read into buffers of these sizes and come back cut when longer. A window's class
// name and text are read with at most 255 bytes each, so a node that holds both, with a
// handle and separators, fits in 1024 and a list cell that holds one of them in 512.
constexpr int kNodeTextSize = 1024;
constexpr int kCellTextSize = 512;

std::string TTreeView::Text(HTREEITEM node) const {
    char buffer[kNodeTextSize] = {};
    Item(node, TVIF_TEXT, buffer, sizeof buffer);
    return buffer;
}

int TTreeView::ImageIndex(HTREEITEM node) const { return Item(node, TVIF_IMAGE).iImage; }
int TTreeView::SelectedIndex(HTREEITEM node) const { return Item(node, TVIF_SELECTEDIMAGE).iSelectedImage; }
int TTreeView::Count() const { return TreeView_GetCount(Handle()); }

HTREEITEM TTreeView::Neighbour(HTREEITEM node, UINT relation) const {
    return TreeView_GetNextItem(Handle(), node, relation);
}

HTREEITEM TTreeView::Next(HTREEITEM node) const {
    if (HTREEITEM child = FirstChild(node)) return child;
    for (; node; node = ParentOf(node))
        if (HTREEITEM sibling = NextSibling(node)) return sibling;
    return nullptr;
}

// The tree sends the A or the W form of a notification as its parent answered WM_NOTIFYFORMAT;
// itemNew.hItem lies at the same place in both.
LRESULT TTreeView::Notify(NMHDR* hdr) {
    if ((hdr->code == TVN_SELCHANGEDW || hdr->code == TVN_SELCHANGEDA) && OnChange)
        OnChange(this, reinterpret_cast<NMTREEVIEWW*>(hdr)->itemNew.hItem);
    return 0;
}

// ---------------------------------------------------------------- TListView

// A style changed with SetWindowLong, such as LVS_NOCOLUMNHEADER, takes effect with SetWindowPos
// and SWP_FRAMECHANGED. Without LVS_SHAREIMAGELISTS a list view destroys its image lists with its
// window; here the TImageList that made a list destroys it.
TListView::TListView(TWinControl* parent, std::wstring name) : TWinControl(parent, std::move(name)) {
    TabStop = true;
    CreateSystemWindow(WC_LISTVIEWW,
                       WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                           LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER | LVS_SHAREIMAGELISTS,
                       WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(Handle(), LVS_EX_FULLROWSELECT);
}

void TListView::SetSmallImages(const TImageList& images) {
    smallImages_ = &images;
    ListView_SetImageList(Handle(), images.Handle(Dpi()), LVSIL_SMALL);
    // Column 0's fit makes room for the small image.
    for (ColumnFit& fit : fits_) fit = {fit.widest, {}, {}};
}

void TListView::AddColumn(const std::wstring& caption) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<wchar_t*>(caption.c_str());
    column.cx = Scale(50);
    ListView_InsertColumn(Handle(), ColumnCount(), &column);
    fits_.emplace_back();
}

int TListView::ColumnCount() const { return Header_GetItemCount(ListView_GetHeader(Handle())); }

void TListView::SetColumnWidth(int column, int width) { ListView_SetColumnWidth(Handle(), column, width); }

std::optional<int> TListView::ColumnFit::Width() const {
    if (widest == 0) return emptyWidth;
    if (padding) return widest + *padding;
    return std::nullopt;
}

void TListView::ColumnFit::Learn(int width) {
    if (widest == 0)
        emptyWidth = width;
    else
        padding = width - widest;
}

// Every fit of a column is the list's own fit or a width learned from it. LVSCW_AUTOSIZE gives
// the widest LVM_GETSTRINGWIDTH of the column's texts plus a padding that Windows does not
// document (Wine's comctl32 adds 12, and the small image's width in column 0); the padding is
// read off the list's own fit of a column with a text of non-zero width, so it is the list's,
// whatever it is. A column whose texts are all empty, as a capture's first row often has (the
// toolbar panel under the Start button has no text), is given the list's own fit once and keeps
// that width until a text of some width comes: a margin or a least width that the list may give
// there is never taken for the padding. The last column's LVSCW_AUTOSIZE_USEHEADER fit
// reads no text: it fills the client width from where the column starts, so it is repeated
// only when one of those changed, or when its width did.
void TListView::FitColumns() {
    const int last = ColumnCount() - 1;
    if (last < 0) return;
    for (int column = 0; column < last; ++column) {
        ColumnFit& fit = fits_[column];
        if (const auto width = fit.Width()) {
            if (ColumnWidth(column) != *width) SetColumnWidth(column, *width);
        } else {
            SetColumnWidth(column, LVSCW_AUTOSIZE);
            // An empty list's fit is left out: it measures no text at all.
            if (Count() > 0) fit.Learn(ColumnWidth(column));
        }
    }
    LastColumnRoom room = RoomOfLastColumn();
    if (room == lastRoom_) return;
    SetColumnWidth(last, LVSCW_AUTOSIZE_USEHEADER);
    room.width = ColumnWidth(last);
    lastRoom_ = room;
}

// The client area loses the width of a vertical scroll bar when one appears.
TListView::LastColumnRoom TListView::RoomOfLastColumn() const {
    const int last = ColumnCount() - 1;
    RECT client{}, header{};
    ::GetClientRect(Handle(), &client);
    Header_GetItemRect(ListView_GetHeader(Handle()), last, &header);
    return {client.right, ::GetScrollPos(Handle(), SB_HORZ), header.left, ColumnWidth(last)};
}

// The text as the list keeps it, in the size its fit reads it into, measured in UTF-16.
void TListView::Measure(int row, int column) {
    wchar_t text[260] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(std::size(text));
    ::SendMessageW(Handle(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    int& widest = fits_[column].widest;
    widest = std::max(
        widest, static_cast<int>(::SendMessageW(Handle(), LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text))));
}

// After a change of font, once: every text measured again, and the paddings learned again.
void TListView::MeasureEveryRow() {
    for (int column = 0; column < ColumnCount(); ++column) {
        fits_[column] = {};
        for (int row = 0; row < Count(); ++row) Measure(row, column);
    }
}

LRESULT TListView::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    const LRESULT result = TWinControl::WndProc(msg, wp, lp);
    if (msg == WM_SETFONT) MeasureEveryRow();
    return result;
}

// The texts are measured again in the new font; the small images are new.
void TListView::ChangeScale(int newDpi, int oldDpi) {
    TWinControl::ChangeScale(newDpi, oldDpi);
    if (smallImages_) SetSmallImages(*smallImages_);
    lastRoom_.reset();
    FitColumns();
}

int TListView::ColumnWidth(int column) const { return ListView_GetColumnWidth(Handle(), column); }

void TListView::ShowColumnHeaders() {
    LONG style = ::GetWindowLongW(Handle(), GWL_STYLE);
    ::SetWindowLongW(Handle(), GWL_STYLE, style & ~LVS_NOCOLUMNHEADER);
    ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

bool TListView::ColumnHeadersShown() const { return !(::GetWindowLongW(Handle(), GWL_STYLE) & LVS_NOCOLUMNHEADER); }

int TListView::InsertRow(int index, const std::string& caption) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<char*>(caption.c_str());
    int row = static_cast<int>(::SendMessageW(Handle(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    if (row < 0) throw EComponentError("一覧に行を追加できません");
    Measure(row, 0);
    return row;
}

void TListView::SetSubItem(int row, int column, const std::string& text) {
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text.c_str());
    ::SendMessageW(Handle(), LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    Measure(row, column);
}

void TListView::SetImageIndex(int row, int image) {
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iImage = image;
    ::SendMessageW(Handle(), LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

int TListView::ImageIndex(int row) const {
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    ::SendMessageW(Handle(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
}

std::string TListView::Text(int row, int column) const {
    char buffer[kCellTextSize] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    ::SendMessageW(Handle(), LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return buffer;
}

int TListView::Count() const { return ListView_GetItemCount(Handle()); }
int TListView::Selected() const { return ListView_GetNextItem(Handle(), -1, LVNI_SELECTED); }

void TListView::Select(int row) {
    ListView_SetItemState(Handle(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

LRESULT TListView::Notify(NMHDR* hdr) {
    if (hdr->code == NM_DBLCLK && OnDblClick) OnDblClick(this);
    return 0;
}

// ---------------------------------------------------------------- TStatusBar

// A part whose right edge is -1 reaches the bar's right border.
TStatusBar::TStatusBar(TWinControl* parent, std::wstring name) : TWinControl(parent, std::move(name)) {
    CreateSystemWindow(STATUSCLASSNAMEW, CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER | SBARS_SIZEGRIP, 0);
    int edge = -1;
    ::SendMessageW(Handle(), SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&edge));
    ::SendMessageW(Handle(), SB_SETTEXTW, 0 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(L""));
}

}  // namespace ui
