// ZIP archives checked against the tools that read and write them elsewhere: Info-ZIP, 7-Zip and
// Python's zipfile.
#include "VumoPlatform/codecs/linux/ModuleBackends.h"
#include "support/LoadedModules.h"
#include "support/RunTool.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <utime.h>

using vumo::platform::ArchiveMember;
using vumo::platform::ModuleArchiver;
using vumo::test::runTool;
using vumo::test::runToolOrFail;

namespace fs = std::filesystem;

#ifdef __SANITIZE_ADDRESS__
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

// Messages and names read as text in failures.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString python = QStringLiteral("/usr/bin/python3");

// Writes a ZIP from a JSON list of [name, "file" | "dir" | "link", content or link target], so that
// names no archiver of ours would ever write can be tried.
const QString zipFromList = QStringLiteral(R"(
import json, sys, zipfile
types = {'file': 0o100644, 'dir': 0o40755, 'link': 0o120777}
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as archive:
    for name, kind, payload in json.loads(sys.argv[2]):
        info = zipfile.ZipInfo(name)
        info.create_system = 3
        info.external_attr = types[kind] << 16
        archive.writestr(info, payload)
)");

// Overwrites bytes in the middle of the largest member's data, leaving the archive's structure.
const QString damageLargestMember = QStringLiteral(R"(
import sys, zipfile
info = max(zipfile.ZipFile(sys.argv[1]).infolist(), key=lambda member: member.compress_size)
with open(sys.argv[1], 'r+b') as file:
    file.seek(info.header_offset + 26)
    name_length, extra_length = int.from_bytes(file.read(2), 'little'), int.from_bytes(file.read(2), 'little')
    file.seek(info.header_offset + 30 + name_length + extra_length + info.compress_size // 2)
    file.write(bytes(16))
)");

QString sha(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(12));
}

// Gives each test an archiver and a temporary folder of its own, which goes away with the fixture.
// The helpers that create files take names relative to that folder. zip and unzip report alike: no
// value on success, otherwise the message for the user.
class ArchiverOnLibarchive : public testing::Test {
protected:
    // CI runs without a UTF-8 locale; names must survive that.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Copied into a string, because the text that setlocale returns may be overwritten by the
        // next call.
        m_previousLocale = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "C");
    }
    void TearDown() override { std::setlocale(LC_ALL, m_previousLocale.c_str()); }

    // Takes relative paths only: QTemporaryDir::filePath gives an empty string for an absolute
    // one.
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString root() const { return m_dir.path(); }

    QString write(const QString& relative, const QByteArray& bytes, int mode = 0644) {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // The mode is set once the bytes are written: a write by an ordinary user clears the
        // setuid bit on Linux, and chmod, unlike open, is not reduced by the umask.
        out.close();
        ::chmod(QFile::encodeName(file).constData(), static_cast<mode_t>(mode));
        return file;
    }

    // The target is stored as given and not looked up, so a link may point at something that does
    // not exist.
    void link(const QString& target, const QString& relative) {
        QDir().mkpath(QFileInfo(path(relative)).path());
        fs::create_symlink(target.toStdString(), QFile::encodeName(path(relative)).toStdString());
    }

    // Returns the full path, so that a target folder can be made within the call that uses it. A
    // folder that exists already is no error.
    QString folder(const QString& relative) {
        QDir().mkpath(path(relative));
        return path(relative);
    }

    // A folder with what users pack: a non-ASCII name, a nested and an empty folder, a link, an
    // executable, a setuid file and content large enough to be compressed.
    void makeSampleTree(const QString& root) {
        write(root + "/café Ü.txt", "crème brûlée");
        write(root + "/Docs/a.txt", "alpha");
        // 1,600 repetitive bytes, which deflate well; the other small files are too short to gain
        // from it.
        write(root + "/Docs/notes.txt", QByteArray("a line of notes\n").repeated(100));
        write(root + "/Docs/run.sh", "#!/bin/sh\n", 0755);
        write(root + "/Docs/setuid", "s", 04755);
        QByteArray noise(300 * 1024, '\0');
        // The fixed seed yields the same 300 KiB on each run, filled as 76,800 words of 32 bits.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        // Random bytes do not shrink but the 200 KiB of z do, so the 500 KiB file as a whole is
        // worth deflating. It is also the largest member.
        write(root + "/Docs/sub/noise.bin", noise + QByteArray(200 * 1024, 'z'));
        folder(root + "/Docs/empty");
        link("../a.txt", root + "/Docs/sub/up");
        // Some seconds into 2001, on a file and on a folder whose contents are written after it.
        const utimbuf old{978307205, 978307205};
        ::utime(QFile::encodeName(path(root + "/Docs/a.txt")).constData(), &old);
        ::utime(QFile::encodeName(path(root + "/Docs/sub")).constData(), &old);
    }

    std::vector<ArchiveMember> sampleMembers(const QString& root) {
        // The folder gets another name in the archive than on disk, so tests compare with a tree
        // in which Docs is renamed to Papers.
        return {{path(root + "/café Ü.txt"), QStringLiteral("café Ü.txt")},
                {path(root + "/Docs"), QStringLiteral("Papers")}};
    }

    // A ZIP written by Python from [name, kind, payload] rows given as JSON.
    QString pythonZip(const QString& name, const QString& rows) {
        const QString archive = path(name);
        // The script takes the rows as its second argument and stores each name as given, which
        // lets .. and absolute paths into the archive.
        runToolOrFail(python, {QStringLiteral("-c"), zipFromList, archive, rows});
        return archive;
    }

    ModuleArchiver archiver;

    // Zips to `destination`, which failures call by its own name.
    std::optional<QString> zip(const std::vector<ArchiveMember>& members, const QString& destination) {
        return archiver.zip(members, destination, QFileInfo(destination).fileName());
    }

private:
    QTemporaryDir m_dir;
    std::string m_previousLocale;
};

// The tree below `root`, one sorted line per entry: "folder/", "file = content" (a digest when long),
// "link -> target"; with `modes`, each line ends in its permission bits.
QStringList treeOf(const QString& root, bool modes = false) {
    QStringList lines;
    const fs::path base = QFile::encodeName(root).toStdString();
    // The iterator does not follow links to folders by default, so what lies behind a link is not
    // listed.
    for (const auto& item : fs::recursive_directory_iterator(base)) {
        const QString name = QFile::decodeName(item.path().lexically_relative(base).c_str());
        QString line;
        // Asked first, because is_directory and is_regular_file look through a link at its target.
        if (item.is_symlink()) {
            line = name + " -> " + QFile::decodeName(fs::read_symlink(item.path()).c_str());
        } else if (item.is_directory()) {
            line = name + "/";
        } else if (!item.is_regular_file()) {
            // Pipes end here and are not opened; opening one for reading would wait for a writer.
            line = name + " (special)";
        } else {
            QFile file(QFile::decodeName(item.path().c_str()));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // The 5 bytes of Docs/a.txt show as they are, while the 1,600 bytes of notes.txt show
            // as a digest.
            line = name + " = " + (bytes.size() <= 40 ? QString::fromUtf8(bytes) : sha(bytes));
        }
        if (modes && !item.is_symlink()) {
            struct stat info {};
            ::lstat(item.path().c_str(), &info);
            // The mask keeps the setuid, setgid and sticky bits along with the nine ordinary ones,
            // and base 8 prints 04755 as 4755.
            line += QStringLiteral(" %1").arg(info.st_mode & 07777, 0, 8);
        }
        lines << line;
    }
    // Directory order is unspecified, so two trees can be compared only once their lines are
    // sorted.
    lines.sort();
    return lines;
}

qint64 modificationTime(const QString& file) {
    struct stat info {};
    ::lstat(QFile::encodeName(file).constData(), &info);
    return info.st_mtim.tv_sec;
}

TEST_F(ArchiverOnLibarchive, ZipsThatOtherToolsTestReadAndUnpackUnderTheirUtf8Names) {
    makeSampleTree("source");
    const QString archive = path("out.zip");
    ASSERT_EQ(zip(sampleMembers("source"), archive), std::nullopt);

    runToolOrFail(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-t"), archive});
    runToolOrFail(QStringLiteral("/usr/bin/7z"), {QStringLiteral("t"), archive});
    // zipinfo runs as a separate process, which setlocale in SetUp does not affect, so it gets a
    // UTF-8 locale through its environment to print the names.
    const QString listed = runToolOrFail(QStringLiteral("/usr/bin/env"),
                                         {QStringLiteral("LC_ALL=C.UTF-8"),
                                          QStringLiteral("/usr/bin/zipinfo"), QStringLiteral("-1"), archive});
    // The order counts as well: a folder comes before its contents, and the names in it are
    // sorted.
    EXPECT_EQ(listed.split('\n', Qt::SkipEmptyParts),
              (QStringList{"café Ü.txt", "Papers/", "Papers/a.txt", "Papers/empty/", "Papers/notes.txt",
                           "Papers/run.sh", "Papers/setuid", "Papers/sub/", "Papers/sub/noise.bin",
                           "Papers/sub/up"}));
    // Content that deflates is deflated, whether read in one go or in parts; content that would not
    // shrink is stored. The UTF-8 flag is on the name that needs it.
    const QString methods =
        runToolOrFail(python, {QStringLiteral("-c"),
                               QStringLiteral("import sys, zipfile\n"
                                              "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                                              "    print(i.flag_bits & 0x800, i.compress_type)"),
                               archive});
    // Each line is the flag, 0x800 or 2048 when the name is marked as UTF-8, then the method, 0
    // for stored and 8 for deflated. Only notes.txt and noise.bin are deflated, and only café
    // Ü.txt carries the flag.
    EXPECT_EQ(methods.split('\n', Qt::SkipEmptyParts),
              (QStringList{"2048 0", "0 0", "0 0", "0 0", "0 8", "0 0", "0 0", "0 0", "0 8", "0 0"}));

    // Info-ZIP restores the names, the link as a link and the modes it was given.
    runToolOrFail(QStringLiteral("/usr/bin/env"),
                  {QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("/usr/bin/unzip"), QStringLiteral("-q"),
                   archive, QStringLiteral("-d"), folder("byInfoZip")});
    QStringList expected = treeOf(path("source"));
    // Only the leading folder name changes. The lines stay sorted, because Docs and Papers both
    // come before café in code order.
    expected.replaceInStrings(QRegularExpression("^Docs"), QStringLiteral("Papers"));
    EXPECT_EQ(treeOf(path("byInfoZip")), expected);
}

TEST_F(ArchiverOnLibarchive, RoundTripKeepsFoldersLinksModesAndTimesButNoSetuid) {
    // Unpacked modes pass through the umask.
    const mode_t previousUmask = ::umask(022);
    makeSampleTree("source");
    const QString archive = path("out.zip");
    ASSERT_EQ(zip(sampleMembers("source"), archive), std::nullopt);
    ASSERT_EQ(archiver.unzip(archive, folder("back")), std::nullopt);

    QStringList expected = treeOf(path("source"), true);
    expected.replaceInStrings(QRegularExpression("^Docs"), QStringLiteral("Papers"));
    // The setuid bit is the one difference expected: 4755 on disk comes back as 755.
    expected.replaceInStrings(QStringLiteral("setuid = s 4755"), QStringLiteral("setuid = s 755"));
    EXPECT_EQ(treeOf(path("back"), true), expected);
    // An odd number of seconds does not fit ZIP's classic time field, which counts in steps of
    // two, so a match shows that a finer time was stored and read.
    EXPECT_EQ(modificationTime(path("back/Papers/a.txt")), 978307205);
    // Creating an entry in a folder updates the folder's time, so this one can match only if it is
    // set after the contents are unpacked.
    EXPECT_EQ(modificationTime(path("back/Papers/sub")), 978307205);
    ::umask(previousUmask);
}

// The classic end record counts at most 65,535 entries; past that the ZIP64 records carry the count.
TEST_F(ArchiverOnLibarchive, ZipsMoreEntriesThanTheClassicEndRecordCounts) {
    // 65,536 empty files and the folder's own entry make 65,537, which is the count expected
    // below.
    runToolOrFail(python, {QStringLiteral("-c"),
                           QStringLiteral(
                               "import os, sys\n"
                               "for i in range(65536): open(os.path.join(sys.argv[1], str(i)), 'w').close()"),
                           folder("many")});
    const QString archive = path("many.zip");
    ASSERT_EQ(zip({{path("many"), QStringLiteral("many")}}, archive), std::nullopt);
    runToolOrFail(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-tq"), archive});
    EXPECT_EQ(runToolOrFail(python, {QStringLiteral("-c"),
                                     QStringLiteral("import sys, zipfile\n"
                                                    "print(len(zipfile.ZipFile(sys.argv[1]).infolist()))"),
                                     archive})
                  .trimmed(),
              QStringLiteral("65537"));
}

TEST_F(ArchiverOnLibarchive, AnArchiveWrittenInsideAPackedFolderLeavesItselfOut) {
    write("Docs/a.txt", "alpha");
    // The destination lies in the very folder being packed, so a walk of that folder can come upon
    // the unfinished archive.
    const QString archive = path("Docs/Docs.zip");
    ASSERT_EQ(zip({{path("Docs"), QStringLiteral("Docs")}}, archive), std::nullopt);
    EXPECT_EQ(runToolOrFail(QStringLiteral("/usr/bin/zipinfo"), {QStringLiteral("-1"), archive}),
              QStringLiteral("Docs/\nDocs/a.txt\n"));
}

TEST_F(ArchiverOnLibarchive, UnpacksArchivesOtherToolsMade) {
    write("source/café Ü.txt", "crème");
    write("source/Docs/a.txt", "alpha");
    folder("source/Docs/empty");
    link("a.txt", "source/Docs/link");
    const QStringList withLink = treeOf(path("source"));
    QStringList withoutLink = withLink;
    withoutLink.removeAll(QStringLiteral("Docs/link -> a.txt"));
    // The shell receives the source folder as $0 and the tool with its arguments as $@. Changing
    // folder first makes the tools store relative names.
    const QString inSource = QStringLiteral("cd \"$0\" && exec \"$@\"");
    // zipfile would store the target's content under the link's name, so the script passes links
    // over and the tree expected from Python lacks one.
    const QString pythonZipsFolder =
        QStringLiteral("import os, sys, zipfile\n"
                       "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as archive:\n"
                       "    for root, folders, files in os.walk('.'):\n"
                       "        for name in folders + files:\n"
                       "            if not os.path.islink(os.path.join(root, name)):\n"
                       "                archive.write(os.path.join(root, name))\n");
    struct Row {
        const char* maker;
        QString archive;
        QStringList command;
        QStringList expected;
    };
    // The options -y and -snl make the first two tools store links as links instead of the files
    // they lead to.
    const Row rows[] = {
        {"Info-ZIP",
         path("zip.zip"),
         {"/usr/bin/zip", "-q", "-r", "-y", path("zip.zip"), "Docs", "café Ü.txt"},
         withLink},
        {"7-Zip",
         path("7z.zip"),
         {"/usr/bin/7z", "a", "-tzip", "-snl", path("7z.zip"), "Docs", "café Ü.txt"},
         withLink},
        {"Python", path("python.zip"), {python, "-c", pythonZipsFolder, path("python.zip")}, withoutLink},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.maker);
        runToolOrFail(QStringLiteral("/bin/sh"), QStringList{"-c", inSource, path("source")} + row.command);
        const QString target = folder(QStringLiteral("from ") + row.maker);
        ASSERT_EQ(archiver.unzip(row.archive, target), std::nullopt);
        EXPECT_EQ(treeOf(target), row.expected);
    }
}

TEST_F(ArchiverOnLibarchive, RefusesEntriesThatLeaveTheFolderWritingNothing) {
    struct Row {
        const char* rows;
        const char* named;
    };
    // Each starts with a harmless file, so a refusal that comes after writing would show.
    const Row cases[] = {
        {R"([["ok.txt","file","ok"],["../evil.txt","file","x"]])", "../evil.txt"},
        {R"([["ok.txt","file","ok"],["sub/../../evil.txt","file","x"]])", "sub/../../evil.txt"},
        {R"([["ok.txt","file","ok"],["/abs.txt","file","x"]])", "/abs.txt"},
        {R"([["ok.txt","file","ok"],["etc","link","/etc"]])", "etc"},
        {R"([["ok.txt","file","ok"],["sub/up","link","../../x"]])", "sub/up"},
        {R"([["ok.txt","file","ok"],["d","link","/tmp"],["d/x.txt","file","x"]])", "d"},
        // Each link stays inside on its own; followed one through the other, "l" leads out.
        {R"([["ok.txt","file","ok"],["r","link","."],["l","link","r/.."]])", "l"},
        // A link inside is fine, but writing through it is not.
        {R"([["ok.txt","file","ok"],["sub/","dir",""],["d","link","sub"],["d/x.txt","file","x"]])",
         "d/x.txt"},
    };
    int index = 0;
    for (const Row& row : cases) {
        SCOPED_TRACE(row.named);
        const QString archive = pythonZip(QStringLiteral("hostile%1.zip").arg(index), row.rows);
        const QString outer = QStringLiteral("outer%1").arg(index++);
        const QString target = folder(outer + "/a/dest");
        EXPECT_EQ(archiver.unzip(archive, target), QStringLiteral("Unsafe entry in archive: ") + row.named);
        // The target folder itself stays, but ok.txt must not: it comes first in each archive and
        // is valid on its own.
        EXPECT_EQ(treeOf(path(outer)), (QStringList{"a/", "a/dest/"}));
    }
}

// An empty folder is checked as it fills and emptied again on a refusal; a folder that holds files
// already must not lose one to an entry written before the refusal.
TEST_F(ArchiverOnLibarchive, ARefusedArchiveReplacesNothingAlreadyInTheFolder) {
    write("dest/notes.txt", "mine");
    const QString archive = pythonZip(
        "takeover.zip", R"([["notes.txt","file","theirs"],["new.txt","file","x"],["etc","link","/etc"]])");
    // The bad link comes last, after an entry that bears the name of the user's file and one that
    // is new. Neither may leave a trace.
    EXPECT_EQ(archiver.unzip(archive, path("dest")), QStringLiteral("Unsafe entry in archive: etc"));
    EXPECT_EQ(treeOf(path("dest")), QStringList{"notes.txt = mine"});
}

TEST_F(ArchiverOnLibarchive, DamagedArchivesFailAndLeaveNothingBehind) {
    makeSampleTree("source");
    const QString good = path("good.zip");
    ASSERT_EQ(zip({{path("source/Docs"), QStringLiteral("Docs")}}, good), std::nullopt);
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();
    QByteArray noise(4096, '\0');
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);

    // The list of a ZIP's entries sits at its end, so the first half lacks it.
    write("truncated.zip", bytes.left(bytes.size() / 2));
    write("noise.zip", noise);
    QFile::copy(good, path("corrupt.zip"));
    // The structure stays intact, so the damage shows only when the data of Docs/sub/noise.bin is
    // unpacked, by which time the entries before it may have been written.
    runToolOrFail(python, {QStringLiteral("-c"), damageLargestMember, path("corrupt.zip")});
    for (const char* name : {"truncated.zip", "noise.zip", "corrupt.zip", "missing.zip"}) {
        SCOPED_TRACE(name);
        const QString target = folder(QStringLiteral("into ") + name);
        const auto failure = archiver.unzip(path(name), target);
        ASSERT_TRUE(failure.has_value());
        EXPECT_FALSE(failure->isEmpty());
        // The target folder itself must survive: the directory iterator in treeOf throws on a
        // missing one.
        EXPECT_EQ(treeOf(target), QStringList());
    }
}

TEST_F(ArchiverOnLibarchive, LeavesResourceForkLeftoversOut) {
    const QString archive =
        pythonZip("leftovers.zip",
                  R"([["__MACOSX/","dir",""],["__MACOSX/._a.txt","file","fork"],["a.txt","file","a"],)"
                  R"(["._a.txt","file","fork"],["sub/._b.txt","file","fork"],["sub/b.txt","file","b"]])");
    // Dropped are the __MACOSX folder with its contents and names that begin with ._ both at the
    // top and in sub. That folder has no entry of its own and is made for sub/b.txt.
    ASSERT_EQ(archiver.unzip(archive, folder("out")), std::nullopt);
    EXPECT_EQ(treeOf(path("out")), (QStringList{"a.txt = a", "sub/", "sub/b.txt = b"}));
}

TEST_F(ArchiverOnLibarchive, UnpacksIntoAFolderReachedThroughALink) {
    folder("real/dest");
    link("real", "via");
    const QString archive = pythonZip(
        "plain.zip", R"([["sub/b.txt","file","b"],["sub/to-b","link","b.txt"],["a.txt","file","a"]])");
    // The link lies on the way to the target and not in the archive, so it must not count against
    // the entries, even though the given path and the real location differ.
    ASSERT_EQ(archiver.unzip(archive, path("via/dest")), std::nullopt);
    EXPECT_EQ(treeOf(path("real/dest")),
              (QStringList{"a.txt = a", "sub/", "sub/b.txt = b", "sub/to-b -> b.txt"}));
}

TEST_F(ArchiverOnLibarchive, FailedZipsNameTheCauseAndLeaveNoArchive) {
    write("Docs/a.txt", "alpha");
    // Nothing ever writes to this pipe, so an attempt to read it would hang rather than fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("Docs/pipe")).constData(), 0600), 0);
    write("taken.zip", "someone else's");
    struct Row {
        const char* what;
        std::vector<ArchiveMember> members;
        QString destination;
        QString message;
    };
    // Messages use the short name of the entry or archive. The pipe is met while its folder is
    // walked, so an archive may already be begun by then and has to go.
    const Row rows[] = {
        {"member gone",
         {{path("gone.txt"), "gone.txt"}},
         path("1.zip"),
         "Couldn't read gone.txt: No such file or directory"},
        {"pipe in a folder",
         {{path("Docs"), "Docs"}},
         path("2.zip"),
         "Couldn't read pipe: not a file, folder or link"},
        {"name that climbs",
         {{path("Docs/a.txt"), "../a.txt"}},
         path("3.zip"),
         "Not a valid name in an archive: ../a.txt"},
        {"destination taken",
         {{path("Docs/a.txt"), "a.txt"}},
         path("taken.zip"),
         "Couldn't write taken.zip: File exists"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(zip(row.members, row.destination), row.message);
    }
    // Not one of 1.zip, 2.zip and 3.zip remains, and the file that occupied the fourth destination
    // keeps its bytes.
    EXPECT_EQ(treeOf(root()), (QStringList{"Docs/", "Docs/a.txt = alpha", "Docs/pipe (special)",
                                           "taken.zip = someone else's"}));
}

// Zipping a text file needs libarchive alone: the picture and PDF libraries, with the tens of
// libraries they bring, stay out of the process.
TEST_F(ArchiverOnLibarchive, ZippingLoadsTheArchiveLibraryAlone) {
    const QString note = write("note.txt", "a plain note\n");
    ASSERT_EQ(zip({{note, QStringLiteral("note.txt")}}, path("note.zip")), std::nullopt);
    EXPECT_EQ(vumo::test::loadedCodecModules(), QStringList{QStringLiteral("libvumoarchives.so")});
}

// Each new compressor state costs some 270 KiB in blocks of 64 KiB, and making and freeing one per
// file grows and shrinks the heap around every entry. Zipping many files allocates no such block
// per file.
std::atomic<bool> countingAllocations{false};
// Global because the allocation hook is a plain function pointer and cannot capture, atomic
// because the hook runs on whichever thread allocates.
std::atomic<int> largeAllocations{0};

TEST_F(ArchiverOnLibarchive, ZippingManyFilesAllocatesNoLargeBlockPerFile) {
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "counts allocations through the address sanitizer's hooks";
#else
    // Being static, this installs the hooks once in the process even if the test is repeated,
    // since nothing here takes them out again.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(
        [](const volatile void*, std::size_t size) {
            // The limit of 16 KiB lies well below the 64 KiB blocks to be caught and lets small
            // allocations pass. The hook itself must not allocate, or it would call itself.
            if (countingAllocations && size >= 16 * 1024) {
                ++largeAllocations;
            }
        },
        [](const volatile void*) {});
    ASSERT_TRUE(hooked);
    const auto largeAllocationsZipping = [&](const QString& name, int files) {
        for (int i = 0; i < files; ++i) {
            // Only the last part is repeated, four times 21 bytes, which gives the compressor
            // something to shrink.
            write(QStringLiteral("%1/note%2.txt").arg(name).arg(i),
                  QByteArray("Note ") + QByteArray::number(i) +
                      QByteArray(" of a pile of notes.\n").repeated(4));
        }
        largeAllocations = 0;
        // Switched on around the zip call alone, so that writing the notes and testing the archive
        // do not count.
        countingAllocations = true;
        const auto failure = zip({{path(name), name}}, path(name + ".zip"));
        countingAllocations = false;
        EXPECT_EQ(failure, std::nullopt);
        runToolOrFail(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-tq"), path(name + ".zip")});
        return largeAllocations.load();
    };
    // Costs that do not depend on the number of files appear in both counts and cancel out. One
    // large block per file would add 390 between them, against the 6 allowed.
    const int few = largeAllocationsZipping(QStringLiteral("few"), 10);
    const int many = largeAllocationsZipping(QStringLiteral("many"), 400);
    // The lists that grow with the archive (the central directory, a folder's names) double a few times.
    EXPECT_LE(many - few, 6) << few << " large allocations for 10 files, " << many << " for 400";
#endif
}

TEST_F(ArchiverOnLibarchive, LaterEntriesReplaceEarlierOnesOfTheSameName) {
    const QString archive = pythonZip(
        "twice.zip", R"([["a.txt","file","one"],["a.txt","file","two"],["d","file","x"],["d/","dir",""],)"
                     R"(["d/b.txt","file","b"],["e/","dir",""],["e","file","e"],)"
                     R"(["l","link","a.txt"],["l","file","file after link"],)"
                     R"(["m","file","link after file"],["m","link","a.txt"]])");
    ASSERT_EQ(archiver.unzip(archive, folder("out")), std::nullopt);
    // Replacing l must remove the link, not write through it: otherwise a.txt would read "file
    // after link" instead of "two". A file gives way to a folder at d, a folder to a file at e,
    // and a file to a link at m.
    EXPECT_EQ(treeOf(path("out")), (QStringList{"a.txt = two", "d/", "d/b.txt = b", "e = e",
                                                "l = file after link", "m -> a.txt"}));
}

} // namespace
