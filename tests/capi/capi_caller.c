/* A plain C program calling every export of the library, as a plug-in host or a script binding without
 * Qt would. run_capi.sh runs it in these modes:
 *   alone WxH     no desktop runs; pictures must come back at W x H (the 600 x 300 test picture reduced to
 *                 the display, or whole without one); the desktop's questions must answer 0 at once
 *   nowidgets     the real device (no fakes): the functions that need a window must fail cleanly
 *   wait          waits until the desktop answers (exit 1 after 60 s)
 *   desktop ROOT  the desktop runs on the data root ROOT (ending in "/")
 * The folder functions work in $CAPI_WORK. Exit status 0 when every check held. */
#include "KYRLib.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

/* Counts the failed CHECKs across all test groups; main turns any nonzero count into exit status
   1. */
static int failures;

/* Reports the failing expression with its file and line and then carries on, so one run lists
   every broken check instead of stopping at the first. */
#define CHECK(condition)                                                                                      \
    do {                                                                                                      \
        if (!(condition)) {                                                                                   \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition);                         \
            ++failures;                                                                                       \
        }                                                                                                     \
    } while (0)

/* A question to the library, without a desktop, answers at once; with one, well within the bus timeout. */
#define QUICK_MS 1500

enum
{
    PictureWidth = 600,
    PictureHeight = 300,
    /* Marker is the value that fill writes into every unit and that untouched looks for
       afterwards. */
    Marker = 0x2323
};

/* Holds KYR_PATH_UNITS UTF-16 units, the buffer size the library's path functions write into. The
   struct wrapper lets helpers return a buffer by value. */
typedef struct
{
    char16_t units[KYR_PATH_UNITS];
} Path16;

/* CLOCK_MONOTONIC keeps the timing checks independent of changes to the wall clock. */
static double nowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

/* Test paths are ASCII. */
static Path16 path16(const char *text)
{
    Path16 path;
    size_t i = 0;
    /* Stops one unit short of the buffer to leave room for the terminator, so a longer text is cut
       rather than overflowing. */
    for (; text[i] && i < KYR_PATH_UNITS - 1; ++i)
        path.units[i] = (unsigned char)text[i];
    path.units[i] = 0;
    return path;
}

/* True only when both strings end at the same place: "Ow" compared with a buffer holding "Owner"
   fails on the terminator test. */
static int equals16(const char16_t *units, const char *text)
{
    size_t i = 0;
    for (; text[i]; ++i) {
        if (units[i] != (unsigned char)text[i])
            return 0;
    }
    return units[i] == 0;
}

static size_t length16(const char16_t *units)
{
    size_t n = 0;
    while (units[n])
        ++n;
    return n;
}

/* Keeps the low byte of each unit, which is enough for the ASCII paths the tests compare. The
   output is cut at size - 1. */
static void to8(const char16_t *units, char *out, size_t size)
{
    size_t i = 0;
    for (; units[i] && i + 1 < size; ++i)
        out[i] = (char)units[i];
    out[i] = 0;
}

/* Rotates over eight static buffers so that up to eight results can be alive at once, as in a
   CHECK with several work() calls. A ninth call reuses the first buffer. */
static const char *work(const char *relative)
{
    static char paths[8][1024];
    static int next;
    char *path = paths[next++ % 8];
    snprintf(path, sizeof paths[0], "%s/%s", getenv("CAPI_WORK"), relative);
    return path;
}

static void fill(Path16 *buffer)
{
    /* Used with untouched to show that a call wrote nothing into the buffer, not even a
       terminator. */
    for (int i = 0; i < KYR_PATH_UNITS; ++i)
        buffer->units[i] = Marker;
}

static int untouched(const Path16 *buffer)
{
    for (int i = 0; i < KYR_PATH_UNITS; ++i) {
        if (buffer->units[i] != Marker)
            return 0;
    }
    return 1;
}

static int writeFile(const char *path, const void *bytes, size_t size)
{
    FILE *file = fopen(path, "wb");
    if (!file)
        return 0;
    /* fclose runs even when the write fell short, so the file is closed on every path; success
       needs both the write and the close. */
    const int ok = fwrite(bytes, 1, size, file) == size;
    return fclose(file) == 0 && ok;
}

static int exists(const char *path)
{
    struct stat info;
    /* lstat reports a symbolic link itself, so a link counts as existing even when its target is
       gone. */
    return lstat(path, &info) == 0;
}

/* Writes the value little-endian, the byte order of BMP header fields. */
static void put32(unsigned char *at, unsigned value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = (unsigned char)(value >> (8 * i));
}

/* A 24-bit BMP of PictureWidth x PictureHeight in two colours. */
static int writePicture(const char *path)
{
    enum
    {
        /* 54 bytes is the 14-byte file header plus the 40-byte info header. Each row is 600 * 3 =
           1800 bytes, already a multiple of four, so no row padding is needed. */
        Header = 54,
        Row = PictureWidth * 3,
        Size = Header + Row * PictureHeight
    };
    /* static keeps the 540054-byte image off the stack. */
    static unsigned char bmp[Size];
    memset(bmp, 0, Header);
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(bmp + 2, Size);
    put32(bmp + 10, Header);
    put32(bmp + 14, 40);
    put32(bmp + 18, PictureWidth);
    /* A positive height means the rows are stored bottom-up, as the BMP format defines. */
    put32(bmp + 22, PictureHeight);
    bmp[26] = 1;
    bmp[28] = 24;
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            unsigned char *pixel = bmp + Header + y * Row + x * 3;
            /* BMP stores blue, green, red. Blue differs between the left and right halves, and red
               differs between the two halves of the rows. */
            pixel[0] = (unsigned char)(x < PictureWidth / 2 ? 200 : 20);
            pixel[1] = 60;
            pixel[2] = (unsigned char)(y < PictureHeight / 2 ? 30 : 220);
        }
    }
    return writeFile(path, bmp, sizeof bmp);
}

static void desktopAbsent(void)
{
    const double start = nowMs();
    /* Without a desktop the window handle is 0, and each folder question returns 0 and leaves its
       buffer unwritten. */
    CHECK(KYR_WindowHandle() == 0);
    int (*const queries[])(char16_t *) = {KYR_GetKYRFolder, KYR_GetThemeFolder, KYR_GetThemeRootFolder};
    for (int i = 0; i < 3; ++i) {
        Path16 buffer;
        fill(&buffer);
        CHECK(queries[i](buffer.units) == 0);
        CHECK(untouched(&buffer));
    }
    /* size is the caller's value and must come back unchanged while the four version fields are
       zeroed; starting them at 9 shows they were written. */
    KYR_VersionInfo version = {77, 9, 9, 9, 9};
    CHECK(KYR_GetVersionEx(&version) == 1);
    CHECK(version.size == 77 && version.major == 0 && version.minor == 0 && version.build == 0 &&
          version.fourth == 0);
    CHECK(KYR_GetVersionEx(NULL) == 1);
    Path16 file = path16(work("picture.bmp"));
    CHECK(KYR_GetCustomIcon(file.units, u".png", 0) == NULL);
    /* The whole group is timed, so any call that waits for the missing desktop pushes it past
       QUICK_MS. */
    const double elapsed = nowMs() - start;
    if (elapsed > QUICK_MS)
        fprintf(stderr, "the desktop's questions took %.0f ms without a desktop\n", elapsed);
    CHECK(elapsed < QUICK_MS);
}

static void libraryCore(void)
{
    Path16 buffer;
    fill(&buffer);
    /* 4 is the length of "User" in units, not counting the terminator. */
    CHECK(KYR_GetProfileFolder(buffer.units) == 4);
    CHECK(equals16(buffer.units, "User"));

    fill(&buffer);
    const int trashLength = KYR_GetTrashFolder(buffer.units);
    CHECK(trashLength > 0 && (size_t)trashLength == length16(buffer.units));
    char trash[1024];
    to8(buffer.units, trash, sizeof trash);
    CHECK(strstr(trash, "User/Trash") != NULL);

    const char16_t *text = KYR_LanguageString(112);
    const char16_t *caption = KYR_CaptionString(112);
    CHECK(text != NULL && caption != NULL && text != caption);
    (void)KYR_GetLanguageHandle();

    /* errno is set so that KYR_GetLastError has an error to describe. It returns 0 while writing a
       message shorter than 64 units, and also returns 0 for a zero size or a NULL buffer. */
    errno = ENOENT;
    char16_t words[64];
    CHECK(KYR_GetLastError(words, 64) == 0);
    CHECK(length16(words) > 0 && length16(words) < 64);
    CHECK(KYR_GetLastError(words, 0) == 0);
    CHECK(KYR_GetLastError(NULL, 10) == 0);
}

static void pictures(int width, int height)
{
    CHECK(writePicture(work("picture.bmp")));
    Path16 path = path16(work("picture.bmp"));
    /* In alone mode the test picture must come back at the size given to main: 600 x 300 either
       whole or reduced to the display. */
    KYR_Bitmap *bitmap = KYR_SHLoadDIBitmap(path.units);
    CHECK(bitmap != NULL);
    KYR_BitmapInfo info = {0, 0, 0, NULL};
    CHECK(KYR_GetBitmapInfo(bitmap, &info) == 1);
    if (info.width != width || info.height != height)
        fprintf(stderr, "picture came back %d x %d, expected %d x %d\n", info.width, info.height, width, height);
    CHECK(info.width == width && info.height == height);
    /* Every row must hold at least four bytes per pixel, whatever the source's 24 bits. */
    CHECK(info.pixels != NULL && info.stride >= 4 * info.width);

    KYR_Bitmap *other = KYR_SHLoadDIBitmap(path.units);
    CHECK(KYR_DrawTranslucent(bitmap, other, 0, 0, 0, 0, 50, 10, 10, 0x808000) == 1);
    /* With a NULL first bitmap the same call must return 0. */
    CHECK(KYR_DrawTranslucent(NULL, other, 0, 0, 0, 0, 50, 10, 10, 0x808000) == 0);
    KYR_FreeBitmap(other);
    KYR_FreeBitmap(bitmap);
    /* NULL is also passed to both release functions, which must simply return. */
    KYR_FreeBitmap(NULL);

    KYR_Icon *icon = KYR_LoadIconFromFile(path.units);
    CHECK(icon != NULL);
    CHECK(KYR_GetIconInfo(icon, &info) == 1 && info.width == width);
    KYR_DestroyIcon(icon);
    KYR_DestroyIcon(NULL);

    Path16 missing = path16(work("missing.png"));
    CHECK(KYR_SHLoadDIBitmap(missing.units) == NULL);
    CHECK(KYR_SHLoadDIBitmap(NULL) == NULL);
    CHECK(KYR_LoadIconFromFile(missing.units) == NULL);
    CHECK(KYR_GetBitmapInfo(NULL, &info) == 0);
}

static void directives(void)
{
    CHECK(KYR_ExecuteDirective(NULL) == 0);
    CHECK(KYR_ExecuteDirective(u"/not/a/directive") == 0);
    /* The fake device records the settings page it would open. */
    CHECK(KYR_ExecuteDirective(u"@clock") == 1);
    /* A new task needs its dialog, and a program without widgets cannot show one. */
    CHECK(KYR_ExecuteDirective(u"@new task") == 0);
}

static void makeTree(const char *root)
{
    char path[1024];
    /* mkdir results go unchecked so that an existing tree is reused; the file writes below are
       checked instead. */
    mkdir(root, 0755);
    snprintf(path, sizeof path, "%s/sub", root);
    mkdir(path, 0755);
    snprintf(path, sizeof path, "%s/sub/deeper", root);
    mkdir(path, 0755);
    snprintf(path, sizeof path, "%s/a.txt", root);
    CHECK(writeFile(path, "a", 1));
    snprintf(path, sizeof path, "%s/sub/deeper/c.txt", root);
    CHECK(writeFile(path, "c", 1));
}

static void folderOperations(void)
{
    /* The steps work on one tree in order (copy, copy again, move, empty, delete), and each check
       depends on the state the step before it left. */
    mkdir(getenv("CAPI_WORK"), 0755);
    makeTree(work("source"));
    Path16 source = path16(work("source"));
    Path16 copy = path16(work("copy"));
    Path16 moved = path16(work("moved"));

    CHECK(KYR_CopyFolder(source.units, copy.units) == 1);
    CHECK(exists(work("copy/sub/deeper/c.txt")) && exists(work("source/a.txt")));
    /* Copying again finds every file in the way: the failure is shown (recorded by the fake), the result
     * stays 1 and nothing is replaced. */
    CHECK(KYR_CopyFolder(source.units, copy.units) == 1);

    CHECK(KYR_MoveFolder(copy.units, moved.units) == 1);
    CHECK(!exists(work("copy")) && exists(work("moved/sub/deeper/c.txt")));

    CHECK(KYR_EmptyFolder(moved.units) == 1);
    CHECK(exists(work("moved")) && !exists(work("moved/sub")) && !exists(work("moved/a.txt")));
    CHECK(KYR_DeleteFolder(moved.units) == 1);
    CHECK(!exists(work("moved")));
    /* Deleting a folder that is already gone returns 0. */
    CHECK(KYR_DeleteFolder(moved.units) == 0);

    /* A link inside a deleted tree goes, what it points to stays. */
    mkdir(work("outside"), 0755);
    CHECK(writeFile(work("outside/keep.txt"), "k", 1));
    /* The link points outside the tree being deleted, and keep.txt surviving shows that the
       deletion did not follow it. */
    CHECK(symlink(work("outside"), work("source/sub/link")) == 0);
    CHECK(KYR_DeleteFolder(source.units) == 1);
    CHECK(!exists(work("source")) && exists(work("outside/keep.txt")));

    /* Refused without touching anything. */
    Path16 into = path16(work("outside/inner"));
    Path16 outside = path16(work("outside"));
    /* Copying a folder into its own subfolder is refused, and inner must not be created. */
    CHECK(KYR_CopyFolder(outside.units, into.units) == 0 && !exists(work("outside/inner")));
    CHECK(KYR_DeleteFolder(u"") == 0);
    CHECK(KYR_DeleteFolder(u"/") == 0);
    /* A relative path is refused as well. */
    CHECK(KYR_EmptyFolder(u"outside") == 0);
    CHECK(KYR_DeleteFolder(NULL) == 0 && KYR_MoveFolder(outside.units, NULL) == 0);
    CHECK(exists(work("outside/keep.txt")));

    /* A path without a terminator inside a path buffer is never read past it. */
    char16_t *unterminated = malloc(KYR_PATH_UNITS * sizeof(char16_t));
    /* Every unit is 'a', so the allocated block holds KYR_PATH_UNITS units with no terminator
       anywhere. */
    for (int i = 0; i < KYR_PATH_UNITS; ++i)
        unterminated[i] = u'a';
    CHECK(KYR_DoesFileExist(unterminated) == 0 && KYR_DeleteFolder(unterminated) == 0);
    free(unterminated);
}

static void fileTests(void)
{
    Path16 file = path16(work("outside/keep.txt"));
    Path16 folder = path16(work("outside"));
    Path16 missing = path16(work("outside/none"));
    CHECK(KYR_DoesFileExist(file.units) == 1);
    /* KYR_DoesFileExist gives 1 only for a regular file; folders, missing paths, NULL and the
       named pipe below give 0. */
    CHECK(KYR_DoesFileExist(folder.units) == 0);
    CHECK(KYR_DoesFileExist(missing.units) == 0);
    CHECK(KYR_DoesFileExist(NULL) == 0);
    /* The short-circuit || means errno is read only when mkfifo failed, and EEXIST lets an
       existing pipe count. */
    CHECK(mkfifo(work("pipe"), 0600) == 0 || errno == EEXIST);
    Path16 pipe = path16(work("pipe"));
    CHECK(KYR_DoesFileExist(pipe.units) == 0);

    /* Neither the root nor an ordinary work folder counts as a storage card. */
    CHECK(KYR_IsStorageCard(u"/") == 0);
    CHECK(KYR_IsStorageCard(folder.units) == 0);
    CHECK(KYR_IsStorageCard(u"") == 0 && KYR_IsStorageCard(NULL) == 0);
}

/* The trash is found as KYR_GetTrashFolder finds it, created when missing, and empty only when it holds
 * nothing. */
static void trash(void)
{
    Path16 buffer;
    CHECK(KYR_GetTrashFolder(buffer.units) > 0);
    char folder[1024];
    char entry[1100];
    to8(buffer.units, folder, sizeof folder);
    snprintf(entry, sizeof entry, "%s/thrown away.txt", folder);
    /* The one known entry and the trash folder are removed first, so KYR_IsTrashEmpty starts from
       a missing folder. rmdir fails if other entries remain, and the next CHECK reports it. */
    unlink(entry);
    rmdir(folder);
    CHECK(!exists(folder));
    /* Asking about a missing trash creates it and answers that it is empty. */
    CHECK(KYR_IsTrashEmpty() == 1);
    CHECK(exists(folder));
    CHECK(writeFile(entry, "x", 1));
    CHECK(KYR_IsTrashEmpty() == 0);
    CHECK(unlink(entry) == 0);
    CHECK(KYR_IsTrashEmpty() == 1);
}

static void openFileDialog(void)
{
    Path16 buffer;
    fill(&buffer);
    const double start = nowMs();
    /* The open dialog must give 0 quickly and write nothing into the buffer, whether it is passed
       arguments or NULLs. */
    CHECK(KYR_GetOpenFileName(0, buffer.units, u"Open", u"*.bmp") == 0);
    CHECK(KYR_GetOpenFileName(0, NULL, NULL, NULL) == 0);
    CHECK(nowMs() - start < QUICK_MS);
    CHECK(untouched(&buffer));
}

/* Without a widget application nothing may wait for a person or abort the program. */
/* The owner's name (the fake device's "Owner"), the shell's PIN and the network test (0 on the fake device). */
static void deviceInformation(void)
{
    Path16 name;
    fill(&name);
    /* The result is the number of units written, without the terminator: a full buffer gives 5 for
       "Owner", and a 3-unit buffer gives "Ow" and 2. */
    CHECK(KYR_GetOwnerName(name.units, KYR_PATH_UNITS) == 5 && equals16(name.units, "Owner"));
    CHECK(KYR_GetOwnerName(name.units, 3) == 2 && equals16(name.units, "Ow"));
    fill(&name);
    /* A zero size writes nothing at all. */
    CHECK(KYR_GetOwnerName(name.units, 0) == 0 && untouched(&name));
    CHECK(KYR_GetOwnerName(NULL, 10) == 0);
    CHECK(KYR_NetworkAccess() == 0);

    const Path16 pin = path16("2468");
    const Path16 wrong = path16("1111");
    /* The PIN steps run in a fixed order: none set, set with no old PIN, checked, a change with a
       wrong old PIN refused, then cleared with the right one. The test ends in the state it
       started from. */
    CHECK(KYR_IsPasswordSet() == 0);
    CHECK(KYR_CheckPassword(pin.units) == 0);
    CHECK(KYR_SetPassword(NULL, pin.units) == 1);
    CHECK(KYR_IsPasswordSet() == 1);
    CHECK(KYR_CheckPassword(pin.units) == 1);
    CHECK(KYR_CheckPassword(wrong.units) == 0 && KYR_CheckPassword(NULL) == 0);
    CHECK(KYR_SetPassword(wrong.units, NULL) == 0 && KYR_IsPasswordSet() == 1);
    CHECK(KYR_SetPassword(pin.units, NULL) == 1);
    CHECK(KYR_IsPasswordSet() == 0);
}

static void withoutWidgets(void)
{
    const double start = nowMs();
    /* errno is set so that KYR_ShowLastError has an error to show; it must still return 0 without
       waiting for anyone. */
    errno = EACCES;
    CHECK(KYR_ShowLastError(0) == 0);
    CHECK(KYR_ShowLastError(12345) == 0);
    CHECK(KYR_ExecuteDirective(u"@new task") == 0);
    CHECK(KYR_ExecuteDirective(u"@new appointment") == 0);
    openFileDialog();
    CHECK(nowMs() - start < QUICK_MS);
}

static int waitForDesktop(void)
{
    const double start = nowMs();
    /* Polls the window handle every 100 ms for up to 60 seconds; returning 0 means the desktop
       answered. */
    while (nowMs() - start < 60000) {
        if (KYR_WindowHandle() != 0)
            return 0;
        usleep(100 * 1000);
    }
    fprintf(stderr, "the desktop did not answer\n");
    return 1;
}

static void desktopPresent(const char *root)
{
    const double start = nowMs();
    CHECK(KYR_WindowHandle() != 0);
    Path16 buffer;
    fill(&buffer);
    /* The data root comes back as given, so for an ASCII root its length in units equals
       strlen(root). */
    CHECK(KYR_GetKYRFolder(buffer.units) == (int)strlen(root));
    CHECK(equals16(buffer.units, root));
    Path16 themeRoot;
    CHECK(KYR_GetThemeRootFolder(themeRoot.units) > 0);
    char themeRoot8[1024];
    to8(themeRoot.units, themeRoot8, sizeof themeRoot8);
    /* The desktop seeded its empty data root with the shipped theme. */
    CHECK(strncmp(themeRoot8, root, strlen(root)) == 0 && strstr(themeRoot8, "Themes/Default") != NULL);
    CHECK(KYR_GetThemeFolder(buffer.units) > 0);
    /* The desktop fills in the version fields, while size stays at the 5 the caller set. */
    KYR_VersionInfo version = {5, 0, 0, 0, 9};
    CHECK(KYR_GetVersionEx(&version) == 1);
    CHECK(version.size == 5 && version.major == 2 && version.minor == 40 && version.build == 1 &&
          version.fourth == 0);
    CHECK(KYR_GetLanguageHandle() != NULL);
    CHECK(length16(KYR_LanguageString(112)) > 0);

    /* A theme icon by the item's name; without one, only a GUI application has platform icons. */
    char iconPath[1100];
    /* The icon is placed in the theme's Icons folder under the name of the work file capiitem, and
       the check expects it to come back 240 wide. */
    snprintf(iconPath, sizeof iconPath, "%s/Icons/capiitem_large.png", themeRoot8);
    CHECK(writePicture(iconPath));
    CHECK(writeFile(work("capiitem"), "x", 1));
    Path16 item = path16(work("capiitem"));
    KYR_Icon *icon = KYR_GetCustomIcon(item.units, u".png", 0);
    KYR_BitmapInfo info = {0, 0, 0, NULL};
    CHECK(KYR_GetIconInfo(icon, &info) == 1 && info.width == 240);
    KYR_DestroyIcon(icon);
    CHECK(writeFile(work("plain.txt"), "x", 1));
    Path16 plain = path16(work("plain.txt"));
    CHECK(KYR_GetCustomIcon(plain.units, u".png", 0) == NULL);
    /* The icon file is removed again so that it does not stay in the theme. */
    unlink(iconPath);

    trash();
    const double elapsed = nowMs() - start;
    /* The desktop is allowed four times the quick limit for the whole group. */
    if (elapsed > 4 * QUICK_MS)
        fprintf(stderr, "the desktop's answers took %.0f ms\n", elapsed);
    CHECK(elapsed < 4 * QUICK_MS);
}

int main(int argc, char **argv)
{
    /* With stderr unbuffered, failure lines are written at once, even if the program is killed
       partway through. */
    setvbuf(stderr, NULL, _IONBF, 0);
    const char *mode = argc > 1 ? argv[1] : "";
    /* Every mode needs CAPI_WORK because work() builds its paths from it. Status 2 marks a usage
       error, apart from the 1 that means failed checks. */
    if (!getenv("CAPI_WORK")) {
        fprintf(stderr, "CAPI_WORK is not set\n");
        return 2;
    }
    mkdir(getenv("CAPI_WORK"), 0755);
    /* alone needs the expected picture size as WxH, such as 600x300; a malformed size is a usage
       error. */
    if (strcmp(mode, "alone") == 0 && argc == 3) {
        int width = 0;
        int height = 0;
        if (sscanf(argv[2], "%dx%d", &width, &height) != 2)
            return 2;
        desktopAbsent();
        libraryCore();
        pictures(width, height);
        directives();
        /* fileTests relies on the outside/keep.txt that folderOperations leaves behind, so these
           calls must keep this order. */
        folderOperations();
        fileTests();
        trash();
        openFileDialog();
        deviceInformation();
    } else if (strcmp(mode, "nowidgets") == 0) {
        withoutWidgets();
    } else if (strcmp(mode, "wait") == 0) {
        /* wait returns at once with whether the desktop answered, not with the check count. */
        return waitForDesktop();
    } else if (strcmp(mode, "desktop") == 0 && argc == 3) {
        desktopPresent(argv[2]);
    } else {
        fprintf(stderr, "usage: capi_caller alone WxH | nowidgets | wait | desktop ROOT\n");
        return 2;
    }
    if (failures)
        fprintf(stderr, "%d checks failed (%s)\n", failures, mode);
    return failures ? 1 : 0;
}
