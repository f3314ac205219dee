// The uninstaller's fixed texts: the window, the hints of its status line and its messages.
#pragma once

namespace kvordel {

inline constexpr char kCaption[] = "「ヌボラ」 ｱﾝｲﾝｽﾄｰﾙﾏﾈｰｼﾞｬ";
inline constexpr char kIntroLine1[] = "「ヌボラ」の削除を行います。";
inline constexpr char kIntroLine2[] =
    "削除するのは以下のファイルなど、インストールしたファイルと設定ファイルです。";
inline constexpr char kRunButton[] = "削除実行(&E)";
inline constexpr char kCancelButton[] = "ｷｬﾝｾﾙ(&C)";

inline constexpr char kWindowHint[] = " コマンドボタンを押してください";
inline constexpr char kRunHint[] = " 削除を開始します";
inline constexpr char kCancelHint[] = " 削除をｷｬﾝｾﾙします";

// The four files the window lists, from the top, with the role its hint shows: the main ones
// of the many the install put down. The labels are written as the window has always shown
// them, the help file's without a leading blank.
struct ListedFile {
    const char* name;   // in the program's folder
    const char* label;  // the window's text
    const char* role;   // the status line's hint
};
inline constexpr ListedFile kListedFiles[] = {
    {"kvor32", " kvor32", " 「ヌボラ」 本体"},
    {"libkvordll.so", " libkvordll.so", " 「ヌボラ」 高速化ファイル"},
    {"kvor.html", "kvor.html", " 「ヌボラ」 説明ファイル"},
    {"kvordel", " kvordel", " 「ヌボラ」 削除ファイル"},
};

// Deleted first, in this order, when the install put them down: the program, the help
// document, the engine.
inline constexpr const char* kFirstRemoved[] = {"kvor32", "kvor.html", "libkvordll.so"};
inline constexpr char kSelfName[] = "kvordel";

inline constexpr char kConfirmText[] = "アンインストールを開始します";
inline constexpr char kConfirmTitle[] = "最終確認";
inline constexpr char kFailedSuffix[] = "の削除に失敗しました";
inline constexpr char kFailedTitle[] = "削除失敗";
inline constexpr char kSettingsFailedText[] = "設定ファイルの削除に失敗しました";
inline constexpr char kSettingsFailedTitle[] = "設定ファイルが見付かりません";
// Everything goes at once here, a running program's files too: no restart to wait for.
inline constexpr char kDoneText[] = "「ヌボラ」の削除が終わりました。\r再起動の必要はありません";
inline constexpr char kDoneTitle[] = "削除成功";

// Started anywhere but from an installed program's folder.
inline constexpr char kNotInstalledText[] =
    "このフォルダーには「ヌボラ」がインストールされていません。\r削除は行いません。";

}  // namespace kvordel
