/*
 * Shows a folder as a list of rows and turns clicks, double clicks and typing into a change of
 * folder or a finished choice. The value stored with a row drives this: HandleEvent compares it
 * with kFileRow and kParentRow to tell folders, files and the parent row apart. ListFolder fills
 * folders_ and files_ in the order of the rows, so a running number is also an index into them. A
 * change of folder_ has to be followed by Rebuild, or the rows would still show the old folder.
 * Once done_ is set, the dialog takes no more events.
 */
#include "ui/file_dialog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "frontend/new_front_end.h"
#include "platform/files.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/button.h"
#include "ui/widgets/colour_list.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/widget_support.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kBoldFont = "18bold.bmp";
constexpr const char* kFileDialogButtonPicture = "ibb\\btn_saveload.bmp";
constexpr std::int32_t kFileDialogHotkeyEscape = 14;
// A folder row shows at most this much of the name.
constexpr std::size_t kMaxShownFolderName = 250;

// The colour code that goes in front of a row's text. A key that is not found falls back to the
// standard colour.
std::string ColourPrefix(const char* colourKey) {
    const std::int32_t index = FindInterfaceColourIndex(colourKey, kColourSectionText);
    return std::string("%") + GetInterfaceColourCode(index < 0 ? kColourStandard : index);
}

bool HasExtension(const std::string& name, const char* extension) {
    const std::size_t length = std::char_traits<char>::length(extension);
    // At least one character must stand before the dot: with "kvs" the shortest match is five
    // characters long, such as "a.kvs", and ".kvs" alone is refused.
    if (name.size() < length + 2 || name[name.size() - length - 1] != '.') return false;
    return SameTextIgnoringCase(name.c_str() + name.size() - length, extension);
}

// The folder's parent exists when a "\" follows its first character.
std::size_t ParentCut(const std::string& folder) {
    if (folder.size() < 2) return std::string::npos;
    // The cut is also the length of the parent's path: "a\b\c" gives 3, which leaves "a\b", while
    // "\a" gives npos.
    const std::size_t cut = folder.rfind('\\');
    return cut == std::string::npos || cut == 0 ? std::string::npos : cut;
}

bool FileDialogClicked(const CKVBtn& button, int answer, CKVEvent* event) {
    // A button can take an event without being clicked, so its flag is tested as well. A timer
    // tick does not count as a click even while the flag is set.
    return answer != kEventNotTaken && button.clicked != 0 && event->GetType() != _CKVEVT_TIMER_TICK_LOOP_;
}

}  // namespace

FolderListing ListSaveFolder(const std::string& folder, const char* extension) {
    FolderListing listing;
    const std::optional<fs::path> root = platform::ResolveDataPath(folder);
    // A folder that cannot be resolved gives an empty listing, not an error.
    if (!root) return listing;
    for (const std::string& name : platform::ListDataFolder(folder)) {
        std::error_code error;
        // The form with an error code does not throw, so an entry whose status cannot be read is
        // left out and the listing goes on.
        const fs::file_status status = fs::status(*root / name, error);
        if (error) continue;
        if (fs::is_directory(status)) {
            if (!name.empty() && name[0] != '.') listing.folders.push_back(name);
        } else if (fs::is_regular_file(status) && HasExtension(name, extension)) {
            // Takes off the extension and its dot: "war.kvs" has 7 characters, and 7 - 3 - 1
            // leaves the 3 of "war".
            listing.files.push_back(name.substr(0, name.size() - std::char_traits<char>::length(extension) - 1));
            // Read-only means that none of the three write bits is set, so a file that only its
            // group may write still counts as writable. One flag is pushed for each file, which
            // keeps both vectors on the same index.
            const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
            listing.readOnly.push_back((status.permissions() & writable) == fs::perms::none);
        }
    }
    return listing;
}

CFileDialog::CFileDialog(const char* title, CSprite* background, bool saving, const char* initialName)
    : background_(background), title_(title != nullptr ? title : ""), saving_(saving ? 1 : 0) {
    SetName("d");
    // The position is read only here, so the dialog does not follow a background that moves later.
    // Without a background everything is placed from 0, 0.
    if (background_ != nullptr) {
        const Point at = background_->GetScreenPosition();
        bx_ = at.x;
        by_ = at.y;
    }
    // The buttons, captioned on their own copies of the picture.
    CFont* bold = GetFont(kBoldFont);
    const std::string picture = GetInterfaceImagePath(kFileDialogButtonPicture);
    cancel_ = std::make_unique<CKVBtn>(picture.c_str(), 0);
    ok_ = std::make_unique<CKVBtn>(picture.c_str(), 0);
    DrawButtonCaption(*cancel_, "CANCEL", bold);
    DrawButtonCaption(*ok_, "OK", bold);
    cancel_->hotkey = kFileDialogHotkeyEscape;
    // Centres the button 114 to the right of the background's left edge: a frame 100 wide starts
    // at bx_ + 64.
    cancel_->SetPosition(bx_ + 114 - cancel_->GetFrameWidth() / 2, by_ + 380);
    ok_->SetPosition(bx_ + 240 - ok_->GetFrameWidth() / 2, by_ + 380);

    // The name box.
    name_ = std::make_unique<CEditBox>(bx_ + 42, by_ + 335, 260, kNameLength, bold, Target(), initialName);
    name_->colour = static_cast<std::uint16_t>(GetInterfaceColour(kColourInfo));
    name_->noSeparators = 1;

    // The list, the starting folder and its rows.
    CreateList();
    const char* mod = get_mod_dir();
    // With the mod folder "m" the dialog starts in "m\scenarios\save games". FillList reads
    // folder_, so it has to be set first.
    folder_ = mod != nullptr && *mod != '\0' ? std::string(mod) + "\\" + kSaveFolder : kSaveFolder;
    FillList();
}

CFileDialog::~CFileDialog() = default;

// The background's own target image, or the back buffer when there is none. The name box and the
// list are given it when they are made, while Draw asks for it each time.
CImage* CFileDialog::Target() const {
    CImage* target = background_ != nullptr ? background_->GetTargetImage() : nullptr;
    return target != nullptr ? target : CVideo::GetBackBuffer();
}

void CFileDialog::CreateList() {
    CFont* bold = GetFont(kBoldFont);
    // The assignment deletes the previous list with its rows and selection, so a reference from
    // GetList does not outlast a rebuild.
    list_ = std::make_unique<CListBox>(bx_ + 42, by_ + 16, 260, 15, "", bold, bold,
                                       GetInterfaceImagePath("ibb\\scrollbar_normal_up.bmp").c_str(),
                                       GetInterfaceImagePath("ibb\\scrollbar_normal_down.bmp").c_str(), false);
    list_->rowsCentred = 0;
    list_->titleCentred = 1;
    list_->target = Target();
}

// Empties the name vectors but not list_, so a second call on the same list would add every row
// twice. Rebuild makes a new list first for that reason.
void CFileDialog::FillList() {
    folders_.clear();
    files_.clear();
    if (ParentCut(folder_) != std::string::npos)
        list_->AddTruncatedRow(nullptr, (ColourPrefix("filedialog_parent") + "[ . . ]").c_str(), kParentRow, true);
    ListFolder(true);
    ListFolder(false);
}

void CFileDialog::ListFolder(bool folders) {
    // The folder is read again on each call, so FillList reads it twice, once for the folders and
    // once for the files.
    const FolderListing listing = ListSaveFolder(folder_, extension_.c_str());
    if (folders) {
        const std::string prefix = ColourPrefix("filedialog_parent");
        for (const std::string& name : listing.folders) {
            // Taken before the push, so the first folder gets 0 and the number is its index in
            // folders_.
            const std::int32_t number = static_cast<std::int32_t>(folders_.size());
            folders_.push_back(name);
            // "Rome.old" is shown as [Rome]. Without a dot, find gives npos and the limit of 250
            // applies.
            std::string shown = name.substr(0, std::min(name.find('.'), kMaxShownFolderName));
            list_->AddTruncatedRow(nullptr, (prefix + "[" + shown + "]").c_str(), number, true);
        }
        return;
    }
    const std::string plain = ColourPrefix("standard");
    const std::string readOnly = ColourPrefix("filedialog_readonly");
    for (std::size_t i = 0; i < listing.files.size(); ++i) {
        const std::int32_t number = static_cast<std::int32_t>(files_.size());
        files_.push_back(listing.files[i]);
        const bool locked = listing.readOnly[i];
        // A read-only file still gets its row when saving, but with false as the last argument.
        // When loading, that argument is true for every file. The third file has the value
        // 0x10002.
        list_->AddTruncatedRow(nullptr, ((locked ? readOnly : plain) + listing.files[i]).c_str(), kFileRow + number,
                               !(saving_ != 0 && locked));
    }
}

std::optional<std::string> CFileDialog::GetResultPath() const {
    std::string path = folder_;
    // The name is used as it stands in the box: "war" in folder "a" gives "a\war", with no
    // extension added.
    path.append("\\").append(name_->GetText());
    if (path.size() > kMaxResultLength) {
        MOD_LOG("The save path \"%.64s...\" is %zu characters long, more than %zu: not used\n", path.c_str(),
                path.size(), kMaxResultLength);
        return std::nullopt;
    }
    return path;
}

bool CFileDialog::SetFolder(const std::string& folder) {
    if (folder.size() > kMaxFolderLength) {
        MOD_LOG("The folder \"%.64s...\" is %zu characters long, more than %zu: not entered\n", folder.c_str(),
                folder.size(), kMaxFolderLength);
        return false;
    }
    // Whether the folder exists is not checked. One that cannot be resolved lists no folders or
    // files, at most the parent row.
    folder_ = folder;
    Rebuild();
    return true;
}

// Changes only folder_, and the caller rebuilds the list. With no selection, or with a file or the
// parent row selected, nothing changes.
void CFileDialog::EnterFolder() {
    const std::int32_t value = SelectedValue();
    if (value < 0 || value >= kFileRow || static_cast<std::size_t>(value) >= folders_.size()) return;
    // The whole name: the row shows it only up to its first dot.
    std::string folder = folder_;
    folder.append("\\").append(folders_[static_cast<std::size_t>(value)]);
    // The length is tested on a copy, so a path that is too long leaves folder_ as it was.
    if (folder.size() > kMaxFolderLength) {
        MOD_LOG("The folder \"%.64s...\" is %zu characters long, more than %zu: not entered\n", folder.c_str(),
                folder.size(), kMaxFolderLength);
        return;
    }
    folder_ = std::move(folder);
}

void CFileDialog::ToParentFolder() {
    const std::size_t cut = ParentCut(folder_);
    if (cut != std::string::npos) folder_.resize(cut);
}

void CFileDialog::Rebuild() {
    CreateList();
    FillList();
}

std::int32_t CFileDialog::SelectedValue() const { return list_ != nullptr ? list_->GetSelectedValue() : -1; }

void CFileDialog::TakeFileName(std::int32_t value) {
    // A value below kFileRow becomes a huge number in the cast, so the single comparison below
    // refuses it as well as one past the end.
    const std::size_t n = static_cast<std::size_t>(value - kFileRow);
    if (n < files_.size()) name_->SetText(files_[n].c_str());
}

// Offers the event to Cancel, OK, the list and the name box in that order, and the first to take
// it ends the chain.
int CFileDialog::HandleEvent(CKVEvent* event) {
    if (event == nullptr || done_ != 0) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    // Cancel.
    int answer = cancel_->HandleEvent(event);
    if (answer != kEventNotTaken) {
        if (FileDialogClicked(*cancel_, answer, event)) {
            accepted_ = 0;
            done_ = 1;
        }
        return answer;
    }
    // OK: up, into a folder, or done with a file or the typed name.
    answer = ok_->HandleEvent(event);
    if (answer != kEventNotTaken) {
        if (FileDialogClicked(*ok_, answer, event)) {
            // Nothing selected (-1) accepts the typed name, and 0x10000 to 0x1FFFF, a file,
            // accepts too. 0x20000 goes up, and 0 to 0xFFFF enters a folder.
            const std::int32_t value = SelectedValue();
            if (value == kParentRow) {
                ToParentFolder();
                Rebuild();
            } else if (value < 0 || (value >= kFileRow && value < kParentRow)) {
                accepted_ = 1;
                done_ = 1;
                fromList_ = 0;
            } else {
                EnterFolder();
                Rebuild();
            }
        }
        return answer;
    }
    // The list.
    answer = list_->HandleEvent(event);
    if (answer != kEventNotTaken) {
        // The list has finished with the event by now, so the Rebuild calls below can replace it
        // without deleting an object that is still running.
        const std::int32_t value = SelectedValue();
        const bool isFile = value >= kFileRow && value < kParentRow;
        // A single click on a file only copies its name into the name box, since GetResultPath
        // reads the box and not the selected row.
        if (type == _CKVEVT_MOUSELBUP_ && isFile) {
            TakeFileName(value);
        } else if (type == _CKVEVT_MOUSELBDOUBLECLICK_ && list_->doubleClicked != 0) {
            // A double click on a file does the work of a click and OK together, and is the only
            // way that sets fromList_ to 1.
            if (isFile) {
                TakeFileName(value);
                accepted_ = 1;
                done_ = 1;
                fromList_ = 1;
            } else if (value == kParentRow) {
                ToParentFolder();
                Rebuild();
            } else if (value >= 0) {
                EnterFolder();
                Rebuild();
            }
        }
        return answer;
    }
    // The name box.
    answer = name_->HandleEvent(event);
    if (answer != kEventNotTaken && name_->WasEntered()) {
        // The flag is taken back so that the same entry is not counted twice.
        name_->SetEntered(false);
        accepted_ = 1;
        done_ = 1;
        fromList_ = 0;
    }
    return answer;
}

int CFileDialog::Draw(std::int32_t pass) {
    CImage* target = Target();
    if (target != nullptr) {
        // The dark panel spans 260 by 276. The lines frame it together with a strip 20 high below
        // it, from by_ + 334 to by_ + 354, where the name box sits.
        Rect dark{};
        dark.Set(bx_ + 32, by_ + 58, bx_ + 292, by_ + 334);
        target->DarkenRect(dark);
        target->SetPenColour(GetInterfaceColour(kColourStandard));
        target->DrawLine(bx_ + 32, by_ + 58, bx_ + 292, by_ + 58);
        target->DrawLine(bx_ + 32, by_ + 334, bx_ + 292, by_ + 334);
        target->DrawLine(bx_ + 32, by_ + 354, bx_ + 292, by_ + 354);
        target->DrawLine(bx_ + 32, by_ + 58, bx_ + 32, by_ + 354);
        target->DrawLine(bx_ + 292, by_ + 58, bx_ + 292, by_ + 354);
        const std::int32_t width = background_ != nullptr ? background_->GetFrameWidth() : 0;
        if (CFont* bold = GetFont(kBoldFont))
            bold->DrawCentredShadowed(title_.c_str(), bx_ + width / 2, by_ + 28, *target,
                                      GetInterfaceColour(kColourInfo));
    }
    // The widgets are drawn after the panel, since DarkenRect would otherwise darken them too.
    cancel_->Draw(pass);
    ok_->Draw(pass);
    list_->Draw(pass);
    name_->Draw(pass);
    return 0;
}
