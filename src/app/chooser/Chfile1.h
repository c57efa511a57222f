// TForm2, the file chooser: a name box, the files of the current directory that match the chosen
// file type, the directory tree, the drive and the file type. It accepts only a file that
// exists and remembers the directory a file was last accepted from in VXFflash.set.
#pragma once

#include <string>
#include <vector>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ShortString.h"

namespace vxf {

class TForm2 : public TForm {
 public:
  // settingsPath: the VXFflash.set file; homeDirectory: where the chooser opens without one;
  // drives: the roots the drive box offers ("/" on POSIX systems, each drive's "C:\" on Windows).
  TForm2(Host& host, std::string settingsPath, std::string homeDirectory, std::vector<std::string> drives = {"/"});

  TGroupBox GroupBox1;
  TLabel Label4;
  TEdit FileNameBox;
  TListBox FileListBox1;
  TLabel Label2, CurDirLbl;
  TListBox DirectoryListBox1;
  TLabel Label6, Label1;
  TComboBox DriveComboBox1;
  TLabel Label5;
  TComboBox FilterComboBox1;
  TButton BtnOK, BtnCancel;

  // The name box's text when the operator confirmed it: a bare name refers to Directory().
  std::string ChosenName;

  void FormCreate();
  void BtnOKClick();
  void BtnCancelClick();
  void FileNameBoxChange();
  std::string ReadDataFilesDir();
  void SaveDataFilesDir();

  // "Description|*.ext|Description|*.ext|": the file types offered; selects the first.
  void SetFilter(std::string_view filter);
  // The directory the chooser shows; names picked in it are relative to it.
  const std::string& Directory() const { return directory_; }
  void SetDirectory(const std::string& path);
  // Reads the current directory again (the files may have changed since the last showing).
  void Refresh();
  // ChosenName as a path: a relative name is taken in Directory().
  std::string ChosenPath() const;

 private:
  void ListFiles();
  void ListDirectories();
  void ShowDrive();
  void DriveComboBox1Change();

  std::string settingsPath_;
  std::string homeDirectory_;
  std::string directory_;
  std::vector<std::string> masks_;
  std::vector<std::string> directoryPaths_;  // one per line of DirectoryListBox1
};

// A name as a path: a relative name is taken in `directory`; an absolute or empty one, or any
// name when there is no directory, stays as it is.
std::string PathInDirectory(const std::string& directory, std::string_view name);

// Whether a file name matches a mask of '*' and '?' wildcards, ignoring letter case.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace vxf
