/*
 * Implements the file chooser TForm2: a tree of directories, a file list filtered by the chosen
 * type's masks, a drive box and a name box. OK sets ModalResult 1 only for an existing file.
 * SetDirectory is the only place the shown directory changes; it stores the directory and rebuilds
 * the tree, the file list and the drive selection together. The directory is remembered in a
 * one-line settings file, read when the chooser is created and written on each accepted choice.
 * Masks come from SetFilter's text, may be several per type separated by ';', and are matched
 * without regard to case by MatchesMask.
 */
#include "app/chooser/Chfile1.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "app/TextFile.h"
#include "forms/Errors.h"
#include "forms/FilePath.h"
#include "forms/PrivateDirectories.h"

namespace fs = std::filesystem;

namespace vxf {

namespace {

// The chooser's own face: 13-pixel System, black, plain.
TFont SystemFont() { return TFont{"System", 13, clBlack, 0}; }

// The lengths are compared first, so the comparison never reads past the end of b. Used to match a
// drive item against a root path whatever the case of the letters.
bool SameLettersIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// An empty path is refused before the filesystem is asked. Through the error_code overload any
// failure, such as a drive with nothing in it, reads as "not a directory" instead of throwing.
bool IsDirectory(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(PathFromUtf8(path), error);
}

// Without the trailing separator, except for the root itself.
std::string Normalised(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Example: "/data/logs//" loses both trailing slashes, while "/" is kept whole because the loop
  // needs more than one character.
  return path;
}

}  // namespace

// Declared ahead so that MatchesAnyMask can call it before its definition.
bool MatchesMask(std::string_view name, std::string_view mask);

// A file type may name several masks, separated by ';' ("*.h86;*.hex").
bool MatchesAnyMask(std::string_view name, std::string_view masks) {
  // For "*.h86;*.hex" the pieces tried are "*.h86" and then "*.hex". After the last piece, end
  // equals the size, start goes one past it, and the loop ends. Because the test is <=, a trailing
  // ';' also tries an empty mask, which matches only an empty name.
  for (std::size_t start = 0; start <= masks.size();) {
    std::size_t end = std::min(masks.find(';', start), masks.size());
    if (MatchesMask(name, masks.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

// Matching with one point to go back to: '?' takes any one character, '*' any run, and letters
// compare without regard to case. starAt is the last '*' seen and matchAt how much of the name it
// has taken. On a mismatch the star takes one more character and matching starts again after it.
// Example: "a.H86" against "*.h86": '.' fails on 'a', the star takes 'a', and then ".H86" matches
// ".h86".
bool MatchesMask(std::string_view name, std::string_view mask) {
  std::size_t n = 0, m = 0, starAt = std::string_view::npos, matchAt = 0;
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || same(mask[m], name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starAt = m++;
      matchAt = n;
    } else if (starAt != std::string_view::npos) {
      m = starAt + 1;
      n = ++matchAt;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // Stars left at the end of the mask may match nothing, so "abc" matches "abc*". Any other part
  // of the mask left over means no match.
  return m == mask.size();
}

// drives fills the drive box. settingsPath names the one-line file that remembers the directory,
// and homeDirectory is where the chooser opens when that file gives no usable directory.
TForm2::TForm2(Host& host, std::string settingsPath, std::string homeDirectory, std::vector<std::string> drives)
    : TForm("Form2", host, 488, 364, "Select a File Name"),
      GroupBox1("GroupBox1", this, {35, 7, 422, 305}),
      Label4("Label4", &GroupBox1, {32, 24, 121, 19}, "File Name:"),
      FileNameBox("FileNameBox", &GroupBox1, {32, 48, 145, 24}),
      FileListBox1("FileListBox1", &GroupBox1, {32, 96, 145, 113}),
      Label2("Label2", &GroupBox1, {224, 40, 97, 19}, "Directories:"),
      CurDirLbl("CurDirLbl", &GroupBox1, {224, 64, 118, 19}, ""),
      DirectoryListBox1("DirectoryListBox1", &GroupBox1, {224, 96, 145, 113}, clWhite),
      Label6("Label6", &GroupBox1, {211, 212, 178, 14}, "Double click to change directory"),
      Label1("Label1", &GroupBox1, {211, 232, 134, 19}, "Drive:"),
      DriveComboBox1("DriveComboBox1", &GroupBox1, {211, 256, 198, 22}, std::move(drives), 8, false),
      Label5("Label5", &GroupBox1, {20, 232, 85, 19}, "File Type:"),
      FilterComboBox1("FilterComboBox1", &GroupBox1, {20, 256, 169, 24}, {}, 8, false),
      BtnOK("BtnOK", this, {123, 322, 89, 33}, "OK", TButtonKind::bkOK),
      BtnCancel("BtnCancel", this, {250, 322, 89, 33}, "Cancel", TButtonKind::bkCancel),
      settingsPath_(std::move(settingsPath)),
      homeDirectory_(std::move(homeDirectory)) {
  SetFont(SystemFont());
  for (TControl* control : AllControls()) control->SetFont(SystemFont());
  Label6.SetFont(TFont{"Arial", 12, clBlack, 0});
  // The first drive is selected until ShowDrive picks the drive of the directory shown.
  DriveComboBox1.SetItemIndex(0);

  FileNameBox.OnChange = [this] { FileNameBoxChange(); };
  // A click copies the selected name into the name box. With nothing selected, the current mask
  // goes back in instead, and OK refuses it.
  FileListBox1.OnClick = [this] {
    int index = FileListBox1.ItemIndex();
    FileNameBox.SetText(index >= 0
                            ? FileListBox1.Items()[index]
                            : (masks_.empty() ? std::string() : masks_[std::max(0, FilterComboBox1.ItemIndex())]));
  };
  FileListBox1.OnDblClick = [this] { BtnOKClick(); };
  // directoryPaths_ runs in step with the list's lines, so the index that was double-clicked gives
  // the full path to open.
  DirectoryListBox1.OnDblClick = [this] {
    int index = DirectoryListBox1.ItemIndex();
    if (index >= 0) SetDirectory(directoryPaths_[index]);
  };
  FilterComboBox1.OnChange = [this] { ListFiles(); };
  DriveComboBox1.OnChange = [this] { DriveComboBox1Change(); };
  BtnOK.OnClick = [this] { BtnOKClick(); };
  BtnCancel.OnClick = [this] { BtnCancelClick(); };
  // Runs after every handler is bound. masks_ is still empty then, so the first listing uses "*"
  // until SetFilter is called.
  FormCreate();
}

void TForm2::FormCreate() {
  // Keeps the window's size and moves it to position 160, 97.
  SetBounds({160, 97, Bounds().Width, Bounds().Height});
  // OK starts hidden. FileNameBoxChange shows it once the box holds a name without '*';
  // double-clicking a file still accepts it meanwhile.
  BtnOK.Hide();
  SetDirectory(ReadDataFilesDir());
}

std::string TForm2::ReadDataFilesDir() {
  // The home directory is used when the file is absent, unreadable or empty, or when its first
  // line is not an existing directory. Any later lines are ignored.
  if (!FileExists(settingsPath_)) return homeDirectory_;
  std::vector<std::string> lines;
  try {
    lines = ReadTextLines(settingsPath_);
  } catch (const OperatorError&) {
    return homeDirectory_;  // an unreadable memory only costs the operator a few clicks
  }
  std::string line = lines.empty() ? std::string() : ShortString(lines.front()).str();
  return IsDirectory(line) ? Normalised(line) : homeDirectory_;
}

void TForm2::SaveDataFilesDir() {
  std::error_code ignored;  // a missing settings directory is made; a failure shows in the write
  CreatePrivateDirectories(Utf8Of(PathFromUtf8(settingsPath_).parent_path()), ignored);
  // Writes directory_ as the file's single line, which ReadDataFilesDir reads back the next time
  // the chooser is created. WriteTextLines throws on failure.
  WriteTextLines(settingsPath_, {directory_});
}

// The filter alternates description and mask, separated by '|', as in "Block
// files|*.vxf|Hex|*.h86;*.hex". Descriptions go to the type box and masks to masks_ in pairs, and
// an odd piece left at the end is dropped.
void TForm2::SetFilter(std::string_view filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < filter.size()) {
    std::size_t bar = filter.find('|', start);
    if (bar == std::string_view::npos) bar = filter.size();
    parts.emplace_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<std::string> descriptions;
  masks_.clear();
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    descriptions.push_back(parts[i]);
    masks_.push_back(parts[i + 1]);
  }
  FilterComboBox1.SetItems(std::move(descriptions));
  // With no masks the index is -1, and ListFiles then lists with "*".
  FilterComboBox1.SetItemIndex(masks_.empty() ? -1 : 0);
  ListFiles();
}

void TForm2::SetDirectory(const std::string& path) {
  directory_ = Normalised(path);
  // The label is narrow: a long path shows its last directory, which is the one that matters.
  std::string shown = directory_;
  // Example: "/home/operator/firmware", 23 characters, is shown as ".../firmware".
  if (shown.size() > 18) shown = ".../" + Utf8Of(PathFromUtf8(directory_).filename());
  CurDirLbl.SetCaption(shown);
  ListDirectories();
  ListFiles();
  ShowDrive();
}

// The drive box shows the drive of the directory shown, whichever way the operator got there.
void TForm2::ShowDrive() {
  // root_path gives "/" on POSIX or a drive root on Windows, and make_preferred turns its
  // separators into the system's own so it can equal a drive item. When no item matches, the
  // selection stays as it was.
  const std::string root = Utf8Of(PathFromUtf8(directory_).root_path().make_preferred());
  const std::vector<std::string>& drives = DriveComboBox1.Items();
  for (std::size_t i = 0; i < drives.size(); ++i) {
    if (SameLettersIgnoringCase(drives[i], root)) {
      DriveComboBox1.SetItemIndex(static_cast<int>(i));
      return;
    }
  }
}

void TForm2::DriveComboBox1Change() {
  const int index = DriveComboBox1.ItemIndex();
  // Nothing is selected, so there is nothing to open.
  if (index < 0) return;
  const std::string drive = DriveComboBox1.Items()[index];
  // A drive with nothing in it (an empty card reader) is no directory: stay where we are.
  if (IsDirectory(drive))
    SetDirectory(drive);
  else
    ShowDrive();
}

void TForm2::Refresh() { SetDirectory(directory_); }

void TForm2::ListDirectories() {
  std::vector<std::string> lines;
  directoryPaths_.clear();
  fs::path current = PathFromUtf8(directory_);
  std::vector<fs::path> ancestors;
  // Walks up to the root. The parent of the root is the root itself, and without the break the
  // loop would never end. For "/a/b", reversing gives "/", "/a", "/a/b".
  for (fs::path p = current; !p.empty(); p = p.parent_path()) {
    ancestors.push_back(p);
    if (p == p.parent_path()) break;
  }
  std::reverse(ancestors.begin(), ancestors.end());
  std::string indent;
  for (const fs::path& p : ancestors) {
    // The root is shown whole and every other level by its last name, each indented two spaces
    // more than the level above.
    std::string name = Utf8Of(p == p.root_path() ? p : p.filename());
    lines.push_back(indent + name);
    directoryPaths_.push_back(Utf8Of(p));
    indent += "  ";
  }
  // The current directory is the last ancestor line and is the one selected. Its subdirectories
  // follow, one level deeper and sorted by name.
  int currentIndex = static_cast<int>(lines.size()) - 1;
  std::vector<std::string> children;
  std::error_code error;
  // A directory that cannot be opened gives an empty listing, not an exception. Names beginning
  // with '.' and entries whose type cannot be read are left out.
  for (const auto& entry : fs::directory_iterator(current, fs::directory_options::skip_permission_denied, error)) {
    std::string name = Utf8Of(entry.path().filename());
    std::error_code typeError;
    if (!name.empty() && name[0] != '.' && entry.is_directory(typeError)) children.push_back(name);
  }
  std::sort(children.begin(), children.end());
  for (const std::string& child : children) {
    lines.push_back(indent + child);
    directoryPaths_.push_back(Utf8Of(current / PathFromUtf8(child)));
  }
  DirectoryListBox1.SetItems(std::move(lines), currentIndex);
}

void TForm2::ListFiles() {
  // The same mask the click handler uses. A type box with nothing selected falls back to the first
  // mask.
  std::string mask = masks_.empty() ? "*" : masks_[std::max(0, FilterComboBox1.ItemIndex())];
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry :
       fs::directory_iterator(PathFromUtf8(directory_), fs::directory_options::skip_permission_denied, error)) {
    std::error_code typeError;
    std::string name = Utf8Of(entry.path().filename());
    // Only regular files whose names match one of the type's masks are listed.
    if (entry.is_regular_file(typeError) && MatchesAnyMask(name, mask)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  FileListBox1.SetItems(std::move(names));
  // The name box is reset to the mask. Because the text holds '*', FileNameBoxChange leaves OK's
  // visibility as it was.
  FileNameBox.SetText(mask);
}

void TForm2::FileNameBoxChange() {
  const std::string& text = FileNameBox.Text();
  // Text with a wildcard leaves OK as it is. Any other text shows OK when it is not empty and
  // hides it when it is.
  if (text.find('*') != std::string::npos) return;
  BtnOK.SetVisible(!text.empty());
}

// Empty names and absolute names, those with a leading '/' or a root the system recognises, come
// back unchanged. Otherwise one '/' joins the two: ("/data", "a.vxf") gives "/data/a.vxf".
std::string PathInDirectory(const std::string& directory, std::string_view name) {
  if (name.empty() || name.front() == '/' || directory.empty() || PathFromUtf8(name).has_root_path())
    return std::string(name);
  return directory + (directory.back() == '/' ? "" : "/") + std::string(name);
}

std::string TForm2::ChosenPath() const { return PathInDirectory(directory_, ChosenName); }

void TForm2::BtnOKClick() {
  ChosenName = FileNameBox.Text();
  // A name is accepted only when it has no '*' and is an existing regular file, taken in the shown
  // directory if it is relative. Anything else sets ModalResult 2, the same as Cancel.
  if (ChosenName.find('*') == std::string::npos && FileExists(ChosenPath())) {
    ModalResult = 1;
    SaveDataFilesDir();  // a failure is shown, but the file stays accepted
  } else {
    ModalResult = 2;
  }
}

void TForm2::BtnCancelClick() { ModalResult = 2; }

}  // namespace vxf
