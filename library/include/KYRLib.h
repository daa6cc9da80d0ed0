/* KYRLib: the library the programs of KYR and their plug-ins share.
 *
 * Conventions of every function below:
 *  - plain C functions, bound by name; integers are 32-bit;
 *  - strings are UTF-16 (char16_t), terminated by a 0 unit;
 *  - a "path buffer" is a caller-owned array of at least KYR_PATH_UNITS units; a function that fills one
 *    writes at most KYR_PATH_UNITS units, terminator included;
 *  - results are 1 (success) or 0 (failure) unless a function says otherwise.
 *
 * Functions that need the desktop ask the running desktop (bus name org.kyr.KYRTop); without a running
 * desktop they fail softly and return 0. The library keeps its state per process: its text buffers are meant
 * for one user-interface thread and are not locked. */
#ifndef KYRLIB_H
#define KYRLIB_H

#include <stdint.h>

#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define KYR_PATH_UNITS 260
#define KYR_TEXT_UNITS 300

/* A native window id (an X11 window); 0 means none. */
typedef uint64_t KYR_WindowId;

/* The language module of the process: owned by the library, valid until the process ends. */
typedef struct KYR_LanguageModule KYR_LanguageModule;

/* A picture loaded by KYR_SHLoadDIBitmap: owned by the caller, released with KYR_FreeBitmap. */
typedef struct KYR_Bitmap KYR_Bitmap;

/* Filled by KYR_GetVersionEx. The library never reads or writes size. */
typedef struct KYR_VersionInfo
{
    uint32_t size;
    uint32_t major;
    uint32_t minor;
    uint32_t build;
    uint32_t fourth;
} KYR_VersionInfo;

/* The pixels of a KYR_Bitmap: 32-bit premultiplied ARGB in native byte order, rows of stride bytes.
 * pixels belongs to the bitmap and is valid until KYR_FreeBitmap. */
typedef struct KYR_BitmapInfo
{
    int32_t width;
    int32_t height;
    int32_t stride;
    const uint8_t *pixels;
} KYR_BitmapInfo;

/* The desktop's main window, 0 when the desktop is not running. */
KYR_WindowId KYR_WindowHandle(void);

/* The desktop's data root (its installation folder, ending in "/"), its current theme folder and its
 * theme root folder (both without a trailing "/"), copied into a path buffer. Result: the length in units;
 * 0 when the desktop is not running or the path does not fit, the buffer then untouched. */
int KYR_GetKYRFolder(char16_t *buffer);
int KYR_GetThemeFolder(char16_t *buffer);
int KYR_GetThemeRootFolder(char16_t *buffer);

/* Copies the profile folder name "User" (below the installation folder) into a path buffer; always 4. */
int KYR_GetProfileFolder(char16_t *buffer);

/* Copies the trash folder into a path buffer: the first line of "Config/trashfolder.pth" in the
 * installation folder, else "<installation folder>User/Trash". Result: its length in units, 0 when it
 * does not fit (the buffer then untouched). */
int KYR_GetTrashFolder(char16_t *buffer);

/* The language module, loaded on first use from "Language/<name>.lang" in the installation folder, the
 * name being the first word of "Config/language.dat" ("English" without that file). 0 when it cannot be
 * loaded; loading is tried again on later calls until it succeeds. */
const KYR_LanguageModule *KYR_GetLanguageHandle(void);

/* Language text number `number`, cut to KYR_TEXT_UNITS - 1 units; empty when the module or the number is
 * missing, never null. The result points into a buffer of the library that the next call of the same
 * function overwrites; the two functions have separate buffers, so a message text and its caption can be
 * used together. */
const char16_t *KYR_LanguageString(int number);
const char16_t *KYR_CaptionString(int number);

/* Copies the system's words for the calling thread's last error into buffer: at most limit units, always
 * terminated (nothing is written when limit is below 1). Result: 0. */
int KYR_GetLastError(char16_t *buffer, int limit);

/* Shows the system's words for the calling thread's last error in an error box owned by owner (a window
 * of this process, or 0), captioned with language text 112; returns when it is closed. A process that
 * cannot show a box (no Qt widget application, or a call off its thread) gets the words in its log (the
 * "kyr.ask" category on standard error) instead, at once. Result: 0. */
int KYR_ShowLastError(KYR_WindowId owner);

/* Fills major, minor, build and fourth with the running desktop's version (2, 40, 1, 0), or zeros when
 * the desktop is not running. Result: always 1. */
int KYR_GetVersionEx(KYR_VersionInfo *version);

/* Loads a picture file, PNG, BMP, GIF or JPEG recognised by its content, reduced to fit the screen keeping
 * its aspect ratio (the screen of the Qt GUI application, else of the X display $DISPLAY names; kept
 * whole when there is no display), with the colour red 0, green 128, blue 128 made transparent. Result: a
 * bitmap owned by the caller, or 0 when the file is missing or not a picture. */
KYR_Bitmap *KYR_SHLoadDIBitmap(const char16_t *path);

/* Size and pixels of a bitmap. Result: 1, or 0 for a null bitmap or info. */
int KYR_GetBitmapInfo(const KYR_Bitmap *bitmap, KYR_BitmapInfo *info);

/* Releases a bitmap from KYR_SHLoadDIBitmap; 0 is accepted and ignored. */
void KYR_FreeBitmap(KYR_Bitmap *bitmap);

/* Runs the directive a target begins with: a word such as "@clock" (the date and time settings) or
 * "@new task" (a new task), compared on as many leading characters as the directive has, ignoring case,
 * so anything may follow it. Settings pages open the user's settings tool for that page (User/Config/
 * applets.dat chooses another); new appointments and tasks go into the user's calendar, "@new email"
 * opens a new message in the default mail program. Result: 1 when the target begins with a directive,
 * whatever then happens (the caller must not open it as a file), 0 otherwise and for 0. A new appointment
 * or task needs its dialog: in a process that cannot show one (no Qt widget application, or a call off
 * its thread) the result is 0 at once and nothing is created. The target is never changed. */
int KYR_ExecuteDirective(const char16_t *target);

/* An icon: a picture whose transparent pixels let what lies under it show. Owned by the caller, released
 * with KYR_DestroyIcon. */
typedef struct KYR_Icon KYR_Icon;

/* Loads a picture file (as KYR_SHLoadDIBitmap does) as an icon: every pixel of exactly red 0, green 128,
 * blue 128 is transparent, every other pixel keeps its colour. Result: an icon owned by the caller, or 0
 * when the file is missing or not a picture. */
KYR_Icon *KYR_LoadIconFromFile(const char16_t *path);

/* The running desktop's theme icon for a file or folder, from the "Icons" folder of its theme root folder:
 * "<name>_<size><ext>" for the item itself (its name with any extension); for a shortcut (".lnk"), the
 * icon of its target by name, else "type_folderlink_<size><ext>" when the target is a folder, else the
 * library's folder icon; "type_<extension without dot>_<size><ext>" for every file of that type;
 * "type_storagecard_mounted_<size><ext>" for a storage card's root. Without a theme icon, the platform's
 * icon for the file, except for a plain folder at the large size and for a storage card. size: 0 large
 * ("large"), 1 small ("small"); imageExtension: the theme's picture extension, such as ".png". Names are
 * found whatever their letter case. The platform's icons exist only in a Qt GUI application, on its
 * thread: elsewhere only theme icons are found. Result: an icon owned by the caller, or 0 when there is
 * none, for any other size, and when the desktop is not running. */
KYR_Icon *KYR_GetCustomIcon(const char16_t *path, const char16_t *imageExtension, int size);

/* Size and pixels of an icon, in the form of KYR_BitmapInfo; pixels belong to the icon and are valid until
 * KYR_DestroyIcon. Result: 1, or 0 for a null icon or info. */
int KYR_GetIconInfo(const KYR_Icon *icon, KYR_BitmapInfo *info);

/* Releases an icon from KYR_LoadIconFromFile or KYR_GetCustomIcon; 0 is accepted and ignored. */
void KYR_DestroyIcon(KYR_Icon *icon);

/* Draws the rectangle of source at (sourceX, sourceY), width x height, over destination at (x, y) with the
 * given opacity in percent: each colour part becomes destination * (100 - opacity) / 100 + source *
 * opacity / 100 in whole numbers. Source pixels of the colour key (red in the low byte, blue in the third)
 * and transparent source pixels leave the destination as it was (at most one unit darker). Opacity is taken
 * within 0 to 100 and the rectangle within both bitmaps. The destination's pixels change in place; both
 * bitmaps stay the caller's. Result: 1 when drawn, 0 for a null bitmap or an empty rectangle. */
int KYR_DrawTranslucent(const KYR_Bitmap *source, KYR_Bitmap *destination, int x, int y, int sourceX,
                        int sourceY, int opacity, int width, int height, uint32_t colourKey);

/* Event actions. type is an event type code: 1 time change, 2 end of a synchronisation, 7 device change,
 * 10 end of a restore, 11 wake-up, 4500 the desktop's start; any other code changes nothing and returns 0.
 * The event file is "<installation folder>Event Manager/<command word>/<name>.event", the name being the
 * target's display name made safe as a file name, the content the target as UTF-16LE without a line end.
 * KYR_RegisterEvent writes it (replacing one of the same name); 0 when target is null, empty or longer
 * than 259 units, or the file cannot be written (the event's folder is missing, for one).
 * KYR_UnregisterEvent deletes the file KYR_RegisterEvent writes for the same target and type; 0 when there
 * is none. */
int KYR_RegisterEvent(const char16_t *target, int type);
int KYR_UnregisterEvent(const char16_t *target, int type);

/* Folder operations, the trash and storage cards.
 *
 * Paths are terminated UTF-16 texts of at most KYR_PATH_UNITS units, terminator included, owned by the
 * caller (a longer or null path gives 0). Folder paths name the folder itself, without a trailing "/".
 * The whole-tree functions refuse to start (result 0, nothing touched) on an empty or relative path, the
 * file system root "/", the data root itself, and a destination inside its own source. They never follow
 * a link: a link is copied as a link and deleted as a link. Files are never replaced: a copy onto an
 * existing file fails. A copy that fails shows the system's words for it in an error box (as
 * KYR_ShowLastError does, over the active window) and abandons the rest of that folder; what was copied
 * before stays. A GUI caller sees the wait cursor meanwhile. */

/* Deletes the folder and everything in it. Result: 1 when the folder is gone, 0 otherwise (also for a
 * missing folder, a link, or something inside that could not be deleted). */
int KYR_DeleteFolder(const char16_t *folder);

/* Deletes everything inside the folder, its sub-folders too; the folder itself stays. Result: 1, also when
 * something could not be deleted; 0 only when refused. */
int KYR_EmptyFolder(const char16_t *folder);

/* Moves the tree of source to destination (created when missing; its parent folder must exist): in one
 * step when nothing is in the way on the same file system, else each file is copied, then deleted from the
 * source. Result: 1 when the source folder is gone at the end, 0 otherwise. */
int KYR_MoveFolder(const char16_t *source, const char16_t *destination);

/* Copies the tree of source into destination (created when missing; its parent folder must exist). Result: 1,
 * also after a failed copy (it was shown); 0 only when refused. */
int KYR_CopyFolder(const char16_t *source, const char16_t *destination);

/* Result: 1 when path is the mount point of a storage card (a removable volume mounted below /media or
 * /run/media), else 0. A folder inside a card, and the root, are not cards. */
int KYR_IsStorageCard(const char16_t *path);

/* Result: 1 when the trash folder (the one KYR_GetTrashFolder gives) holds no entry, else 0. A missing
 * trash folder is created first (and is then empty). A trash folder that is empty or relative, which a
 * stray "Config/trashfolder.pth" could give, is never reported empty. */
int KYR_IsTrashEmpty(void);

/* Result: 1 when path names a regular file that can be opened for reading, else 0 (folders, pipes and
 * devices give 0; a pipe never blocks the call). */
int KYR_DoesFileExist(const char16_t *path);

/* The toolkit's standard dialog for opening one existing file, modal, titled title, over owner (a window
 * of this process, or 0).
 * buffer: caller-owned path buffer of KYR_PATH_UNITS units. In: a terminated folder to start in, or a file
 *         to start on; anything else starts in the dialog's default folder. Out: the chosen file's path.
 * title, filter: terminated texts owned by the caller, or 0. filter holds name filters such as
 *         "Pictures (*.png *.bmp)" or "*.bmp", several separated by ";;"; 0 or empty lists every file.
 * Result: 1 when the user chose a file (its path, terminated, is then in buffer); 0 when the user
 * cancelled, when the path would not fit, and at once in a process that cannot show a dialog (no Qt
 * widget application, or a call off its thread). On 0 the buffer keeps its contents. Nothing is kept
 * after the call returns. */
int KYR_GetOpenFileName(KYR_WindowId owner, char16_t *buffer, const char16_t *title, const char16_t *filter);

/* The owner's name (the full name of the user's account, else the login name) into buffer, cut to limit - 1
 * units and terminated. Result: the length of the text in the buffer afterwards; when there is no name the
 * buffer is left as it was (its length, looking at no more than limit units, is returned). 0 for a null
 * buffer or a limit below 1. */
int KYR_GetOwnerName(char16_t *buffer, int limit);

/* The shell's own PIN (never the login password), kept only as a salted hash in the user's data root.
 * KYR_IsPasswordSet: 1 when a PIN is set. KYR_CheckPassword: 1 when password is the PIN, 0 when it is not or
 * none is set. KYR_SetPassword: replaces the PIN when oldPassword is the one set (null or empty when none is
 * set); a null or empty newPassword removes it; 1 when changed. Passwords are terminated UTF-16 texts owned
 * by the caller; nothing of them is kept or logged. */
int KYR_IsPasswordSet(void);
int KYR_CheckPassword(const char16_t *password);
int KYR_SetPassword(const char16_t *oldPassword, const char16_t *newPassword);

/* 1 when an interface that is up has an address outside the loopback ranges (IPv6 link-local addresses do
 * not count), else 0. Looks only at the machine's interfaces: never waits for a name server. */
int KYR_NetworkAccess(void);

/* Relays to the running desktop. Each sends the desktop one request and returns its answer unchanged; each
 * returns 0 when the desktop is not running (or does not answer within a few seconds), which callers cannot
 * tell from a real 0. The desktop checks every number: a page outside 1-99, a layer outside 0-99, a slot
 * that is not 1-64 and in use on the current page (99, the Menu button, for move, properties and remove
 * only) changes nothing. Requests that open a dialog or a menu answer 0 at once and run afterwards; while
 * the desktop shows a dialog, a menu or a move, requests that change it wait until that ends. */

/* Shows page `page` (1-99), layer `layer` (0-99); each is cut to 16 bits and sent as layer * 65536 + page.
 * Returns once the page shows, unless the desktop must first ask whether to start a new page as a copy. */
int KYR_ChangePageLayer(int page, int layer);
int KYR_GetPage(void);
int KYR_GetLayer(void);
/* The counts the desktop last showed in its information items; the inbox is -1 when never counted. */
int KYR_GetInboxCount(void);
int KYR_GetTasksCount(void);
int KYR_GetAppointmentCount(void);
int KYR_GetTasksOverDue(void);
/* Reloads the desktop's Today plug-ins (at once when the desktop is in front, else when it comes back). */
int KYR_RefreshPlugins(void);
/* Always 0: the desktop has no slot ids. */
int KYR_GetSlotID(int slot);
/* The routines of a desktop item's context menu: start moving it, open its properties, remove it after the
 * user confirms, copy it, cut it. */
int KYR_MoveSlot(int slot);
int KYR_SlotProperties(int slot);
int KYR_DisableSlot(int slot);
int KYR_CopySlot(int slot);
int KYR_CutSlot(int slot);

/* The record of KYR_UpdateSlot. Its fields keep the order of the 25-word record plug-ins always passed, word
 * 1 first; the words the library does not read are kept as unused fields so that the others stay where they
 * were. The caption and the target are pointers: on a 32-bit system the record is 25 words, as it always
 * was; on a 64-bit system those two fields are 64 bits wide (with the alignment the compiler adds before
 * them), so a plug-in must build the record with this declaration rather than as an array of words. */
typedef struct KYR_SlotRecord
{
    int32_t unused1[9];      /* words 1-9: not read */
    uint32_t textColour;     /* word 10: red in bits 0-7, green in bits 8-15, blue in bits 16-23 */
    const char16_t *caption; /* word 11: the caption, at most 49 units on one line; required */
    int32_t unused12[2];     /* words 12-13: not read */
    const char16_t *target;  /* word 14: the target, at most 259 units; required (may be empty) */
    int32_t unused15[2];     /* words 15-16: not read */
    int32_t layer;           /* word 17: the layer value, signed */
    int32_t fontWidth;       /* word 18 */
    int32_t fontHeight;      /* word 19 */
    int32_t fontWeight;      /* word 20 */
    int32_t unused21;        /* word 21: not read */
    int32_t attribute;       /* word 22: the target attribute, written as given (100 and more: locked) */
    int32_t alignment;       /* word 23: 0 left, 1 centre, 2 right */
    int32_t reserved;        /* word 24: not read; the file holds 0 there */
    int32_t slot;            /* word 25: the slot number, 1-64 */
} KYR_SlotRecord;

/* Writes slot `record->slot`'s file "<n>.xlk" into the running desktop's theme folder (the folder of page
 * 1, whatever page shows), replacing the old file at once or not at all. A caption longer than 49 units
 * or a target longer than 259 is cut; line breaks in the caption become spaces. The desktop is not told: it
 * sees the change when it next reads its slot files, and drops a file whose slot is not in its page layout,
 * so this changes existing slots only. Result: 1 when the file is on disk; 0 for a null record, caption or
 * target, a slot outside 1-64, a target holding ",.,", no running desktop, or a failed write. */
int KYR_UpdateSlot(const KYR_SlotRecord *record);

#ifdef __cplusplus
}
#endif

#endif /* KYRLIB_H */
