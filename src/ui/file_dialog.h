// The save and load file browser: the folders and save games of a folder
// (the save-game folder first, the active mod's when there is one), a
// parent-folder row, a name box, OK and Cancel, drawn over a background
// picture its owner supplies. The owner offers it every event, watches
// IsDone and then reads IsAccepted, GetResultPath and IsFromList.
//
// Rows: a folder's value is its running number, a file's 0x10000 plus its
// running number, the parent row's 0x20000. A folder shows in brackets up
// to its first dot, but entering it uses its whole name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/display_list.h"

class CEditBox;
class CImage;
class CKVBtn;
class CListBox;
class CSprite;

class CFileDialog : public CDrawable {
public:
    static constexpr std::int32_t kFileRow = 0x10000;
    static constexpr std::int32_t kParentRow = 0x20000;
    // The longest folder path (its buffer holds 1,024 bytes) and the
    // longest result path (256 bytes).
    static constexpr std::size_t kMaxFolderLength = 1023;
    static constexpr std::size_t kMaxResultLength = 255;
    static constexpr std::int32_t kNameLength = 128;
    static constexpr const char* kSaveFolder = "scenarios\\save games";

    // saving: read-only files cannot be chosen. The background is not
    // owned; every place is relative to its screen position.
    CFileDialog(const char* title, CSprite* background, bool saving, const char* initialName);
    ~CFileDialog() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    // A new empty list at its place.
    void CreateList();
    // The parent row (when the folder has a parent), the folders, the files.
    void FillList();
    // The folders (or the save files) of the folder, as rows.
    void ListFolder(bool folders);
    // The folder, "\" and the name box's text; nothing (logged) when that
    // is longer than 255 characters, since a cut path names another file.
    std::optional<std::string> GetResultPath() const;
    // Into the selected folder row's folder; up to the parent folder.
    void EnterFolder();
    void ToParentFolder();

    bool IsDone() const { return done_ != 0; }
    bool IsAccepted() const { return accepted_ != 0; }
    bool IsFromList() const { return fromList_ != 0; }
    bool IsSaving() const { return saving_ != 0; }
    const std::string& GetFolder() const { return folder_; }
    // Another folder to show (the list is rebuilt); false, nothing
    // changed, for one longer than 1,023 characters.
    bool SetFolder(const std::string& folder);
    const std::string& GetTitle() const { return title_; }
    CListBox& GetList() const { return *list_; }
    CEditBox& GetNameBox() const { return *name_; }
    CKVBtn& GetOK() const { return *ok_; }
    CKVBtn& GetCancel() const { return *cancel_; }

private:
    void Rebuild();
    // The selected row's value, -1 without one.
    std::int32_t SelectedValue() const;
    void TakeFileName(std::int32_t value);
    CImage* Target() const;

    CSprite* background_ = nullptr;
    std::int32_t bx_ = 0;
    std::int32_t by_ = 0;
    std::unique_ptr<CKVBtn> cancel_;
    std::unique_ptr<CKVBtn> ok_;
    std::unique_ptr<CEditBox> name_;
    std::unique_ptr<CListBox> list_;
    std::uint8_t done_ = 0;
    std::uint8_t accepted_ = 0;
    std::string folder_;
    std::string title_;
    std::string extension_ = "kvs";
    std::uint8_t fromList_ = 0;
    std::uint8_t saving_ = 0;
    // The whole names behind the rows, by running number.
    std::vector<std::string> folders_;
    std::vector<std::string> files_;
};

// The names of the folder's sub-folders (none beginning with ".") and of
// its files with the extension (without it), each in name order, and which
// files are read-only.
struct FolderListing {
    std::vector<std::string> folders;
    std::vector<std::string> files;
    std::vector<bool> readOnly;
};
FolderListing ListSaveFolder(const std::string& folder, const char* extension);
