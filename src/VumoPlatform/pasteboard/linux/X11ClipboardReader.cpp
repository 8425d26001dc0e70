/*
 * Fetches the content of an X11 selection over a connection of its own, blocking its thread while
 * the owner answers. read() serves the clipboard and the primary selection, readDrag() a drag;
 * both go through prepare(), then set the selection that transfer() asks for. transfer() makes one
 * request: the owner writes the content to a property of a hidden window, and it is read from
 * there, whole or in pieces. The transfers of one read share a deadline. A wait that ends without
 * an answer sets `m_abandoned`, which marks the result unanswered and makes the next prepare()
 * replace the window.
 */
#include "VumoPlatform/pasteboard/linux/X11ClipboardReader.h"

#include "VumoPlatform/pasteboard/CopyLimits.h"
#include "VumoPlatform/pasteboard/UriList.h"
#include "VumoPlatform/runtime/ProcessHeap.h"
#include "VumoPlatform/support/Xcb.h"

#include <QBuffer>
#include <QImageReader>

#include <poll.h>

#include <algorithm>
#include <cstring>

namespace vumo::platform {

namespace {

using xcb::Reply;

// Texts in the order we ask for them, with the encoding each is sent in.
struct TextTarget {
    const char* name;
    bool latin1;
};
// The UTF-8 forms come first because STRING is Latin-1 and cannot carry most scripts; it serves
// owners that offer nothing better.
constexpr TextTarget clipboardTextTargets[] = {
    {"UTF8_STRING", false},
    {"text/plain;charset=utf-8", false},
    {"text/plain", false},
    {"STRING", true},
};

// What every owner offers about the selection itself, not a form of its content.
bool isSelectionTarget(const QString& name) {
    return name == QLatin1String("TARGETS") || name == QLatin1String("MULTIPLE") ||
           name == QLatin1String("TIMESTAMP") || name == QLatin1String("SAVE_TARGETS") ||
           name == QLatin1String("DELETE");
}

// A bound on how many targets an owner may list, far above what applications offer.
constexpr qsizetype mostTargets = 1024;
// The password managers' hint is one short word.
constexpr qsizetype hintBytes = 64;

// Gives none when the bytes do not decode. Where the size can be read ahead, the reader is asked
// for the smaller picture directly: 4000x3000 within 1000x1000 comes out as 1000x750.
std::optional<QImage> decodeWithin(QByteArray bytes, QSize bound) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && copylimits::keptImageSize(size, bound) != size) {
        reader.setScaledSize(copylimits::keptImageSize(size, bound));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    // A format that cannot tell its size before decoding is scaled afterwards.
    if (const QSize kept = copylimits::keptImageSize(image.size(), bound); kept != image.size()) {
        image = image.scaled(kept, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

} // namespace

X11ClipboardReader::~X11ClipboardReader() {
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}

// Keeps a working connection from one read to the next and replaces one that broke. Atoms are
// numbers given out by one run of the server, so both caches are emptied along with the old
// connection.
bool X11ClipboardReader::connect() {
    if (m_connection && xcb_connection_has_error(m_connection) == 0) {
        return true;
    }
    if (m_connection) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        m_atoms.clear();
        m_names.clear();
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        // xcb_connect() returns an object even when it fails, and that has to be released too.
        xcb_disconnect(connection);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return false;
    }
    // Set before the calls below, which all work on `m_connection`. The window is reset first so
    // that renewWindow() does not destroy an id that belonged to the previous connection.
    m_connection = connection;
    m_root = screens.data->root;
    m_window = XCB_WINDOW_NONE;
    renewWindow();
    m_property = atom(QStringLiteral("_VUMO_CLIPBOARD_READ"));
    m_incr = atom(QStringLiteral("INCR"));
    return m_property != XCB_ATOM_NONE;
}

void X11ClipboardReader::renewWindow() {
    if (m_window != XCB_WINDOW_NONE) {
        xcb_destroy_window(m_connection, m_window);
    }
    m_window = xcb_generate_id(m_connection);
    // Without this mask the server would not report new property values, and a transfer in pieces
    // would wait for its second step until the deadline.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
}

// Fills both caches, so atomName() needs no round trip for a name asked for here. A failed lookup
// is not remembered and is tried again next time.
xcb_atom_t X11ClipboardReader::atom(const QString& name) {
    if (const auto known = m_atoms.constFind(name); known != m_atoms.cend()) {
        return *known;
    }
    const xcb_atom_t made = xcb::atom(m_connection, name.toLatin1().constData());
    if (made != XCB_ATOM_NONE) {
        m_atoms.insert(name, made);
        m_names.insert(made, name);
    }
    return made;
}

// Costs a round trip for each atom not met before. An atom without a readable name gives an empty
// string, which targets() leaves out.
QString X11ClipboardReader::atomName(xcb_atom_t atom) {
    if (const auto known = m_names.constFind(atom); known != m_names.cend()) {
        return *known;
    }
    const Reply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr));
    if (!reply) {
        return {};
    }
    const QString name =
        QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    m_names.insert(atom, name);
    m_atoms.insert(name, atom);
    return name;
}

// The next event of one type, which the caller must free, or null once the deadline passes, the
// connection breaks or the reader is cancelled. Events of other types are thrown away, so only one
// type can be waited for at a time. Events already received are looked at before the deadline is.
xcb_generic_event_t* X11ClipboardReader::await(std::uint8_t type, Clock::time_point end) {
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // The top bit marks an event sent by another client, as an owner's SelectionNotify is,
            // so it is masked off before comparing.
            if ((event->response_type & 0x7f) == type) {
                return event;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(m_connection) != 0 || m_cancelled) {
            return nullptr;
        }
        // Rounded up, so that 0.4 ms left still polls for 1 ms instead of ending early; 120 ms
        // left polls in slices of at most 50.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) {
            return nullptr;
        }
        // Short slices, so that a cancel is seen soon.
        pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&socket, 1, static_cast<int>(std::min<long long>(left, 50)));
    }
}

// Asks the owner for one target and collects up to `maxBytes` of it. Longer content comes back
// shortened, with `whole` false, when `cut` is set, and as none otherwise. None also stands for a
// refusal, a lost reply or a wait that ended; only the last sets `m_abandoned`.
std::optional<X11ClipboardReader::Transfer>
X11ClipboardReader::transfer(const QString& target, qsizetype maxBytes, bool cut, Clock::time_point end) {
    const xcb_atom_t targetAtom = atom(target);
    if (targetAtom == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    // The server handles these in order, so whatever an earlier transfer left in the property is
    // gone before the owner writes its answer.
    xcb_delete_property(m_connection, m_window, m_property);
    xcb_convert_selection(m_connection, m_window, m_selection, targetAtom, m_property, m_time);
    xcb_flush(m_connection);

    // Each step gets a time limit of its own, but none reaches past the deadline of the whole
    // read. An owner sending many pieces may go on while it keeps each step's limit, until `end`.
    const auto stepEnd = [&] {
        return std::min(end, Clock::now() + std::chrono::milliseconds(stepTimeoutMs));
    };
    // Whether the owner converted the content; it answers without a property when it cannot.
    std::optional<bool> converted;
    // Fixed before the loop, so notices that do not match cannot prolong the wait.
    const auto answerEnd = stepEnd();
    while (!converted) {
        const Reply<xcb_generic_event_t> event(await(XCB_SELECTION_NOTIFY, answerEnd));
        if (!event) {
            m_abandoned = true;
            return std::nullopt;
        }
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
        // A late answer to an earlier request for another target fails this test and is passed
        // over.
        if (notify->requestor == m_window && notify->selection == m_selection &&
            notify->target == targetAtom) {
            converted = notify->property != XCB_ATOM_NONE;
        }
    }
    if (!*converted) {
        return std::nullopt;
    }

    // Reads what the property holds now, up to what may still be kept, and deletes it, which asks an
    // incremental owner for its next piece.
    const auto take = [&](Transfer& into, bool& empty) {
        // With 64 bytes allowed and none held, 17 words (68 bytes) are requested: a property of 64
        // bytes arrives complete, while one of 65 is kept to 64 and marks the result as not whole.
        // With no room left, one word is still requested, which shows whether the piece was the
        // empty last one.
        const qsizetype room = std::max<qsizetype>(maxBytes - into.bytes.size(), 0);
        // One word more than there is room for tells a longer property from one that just fits.
        const auto words = static_cast<std::uint32_t>(std::min<qsizetype>(room / 4 + 1, 0x3fffffff));
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, words),
            nullptr));
        xcb_delete_property(m_connection, m_window, m_property);
        xcb_flush(m_connection);
        if (!reply) {
            return std::optional<xcb_atom_t>();
        }
        const int length = xcb_get_property_value_length(reply.get());
        empty = length == 0 && reply->bytes_after == 0;
        // The value under INCR only announces the size to come; it is no content and must not be
        // appended.
        if (reply->type != m_incr) {
            const qsizetype kept = std::min<qsizetype>(length, room);
            into.bytes.append(static_cast<const char*>(xcb_get_property_value(reply.get())), kept);
            into.whole = into.whole && kept == length && reply->bytes_after == 0;
        }
        return std::optional<xcb_atom_t>(reply->type);
    };

    Transfer result;
    bool empty = false;
    // This first value is either the whole content or the INCR marker. Deleting the marker, as
    // take() does, tells the owner to begin.
    const auto type = take(result, empty);
    if (!type) {
        return std::nullopt;
    }
    if (*type == m_incr) {
        // The owner sends the data in pieces, each after we deleted the last; a piece of no bytes ends it.
        // Pieces past what is kept are deleted without being kept, so the owner finishes and serves
        // others.
        for (;;) {
            const auto pieceEnd = stepEnd();
            bool arrived = false;
            while (!arrived) {
                const Reply<xcb_generic_event_t> event(await(XCB_PROPERTY_NOTIFY, pieceEnd));
                if (!event) {
                    m_abandoned = true;
                    return std::nullopt;
                }
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
                // Our own deletions are reported on the same window and property, with another
                // state; counting one as a piece would read the property before the owner wrote
                // it, and its emptiness would look like the end.
                arrived = notify->window == m_window && notify->atom == m_property &&
                          notify->state == XCB_PROPERTY_NEW_VALUE;
            }
            if (!take(result, empty)) {
                return std::nullopt;
            }
            if (empty) {
                break;
            }
        }
    }
    if (!result.whole && !cut) {
        return std::nullopt;
    }
    return result;
}

// Lists the forms of the content in the owner's order, without repeats. On failure the list is
// empty, so read() finds nothing offered and asks for nothing more.
QStringList X11ClipboardReader::targets(Clock::time_point end) {
    QStringList names;
    const auto list = transfer(QStringLiteral("TARGETS"), mostTargets * 4, true, end);
    if (!list) {
        return names;
    }
    // Atoms take four bytes each; an incomplete one at the end is dropped, so 10 bytes give 2
    // atoms.
    std::vector<xcb_atom_t> atoms(static_cast<std::size_t>(list->bytes.size()) / sizeof(xcb_atom_t));
    std::memcpy(atoms.data(), list->bytes.constData(), atoms.size() * sizeof(xcb_atom_t));
    for (const xcb_atom_t target : atoms) {
        const QString name = atomName(target);
        if (!name.isEmpty() && !isSelectionTarget(name) && !names.contains(name)) {
            names.append(name);
        }
    }
    return names;
}

GeneralPasteboard::Copy X11ClipboardReader::read(const GeneralPasteboard::Reading& reading) {
    GeneralPasteboard::Copy copy = readWithin(reading);
    copy.unanswered = m_abandoned;
    // A picture's bytes came and went on this thread, and its pixels were made here. The C library
    // keeps a thread's freed memory for its next requests, and no later request of this thread is as
    // large, so what can be handed back now is.
    releaseFreeHeap();
    return copy;
}

// Opens every read. The connection comes first because renewWindow() needs it, and clearing
// `m_abandoned` lets the flag speak for the coming read alone.
bool X11ClipboardReader::prepare() {
    if (m_cancelled || !connect()) {
        return false;
    }
    if (m_abandoned) {
        // An owner we stopped waiting for may still write to the old window; a new one hears none of it.
        renewWindow();
        m_abandoned = false;
    }
    return true;
}

// The caller passes the offered types, so no TARGETS request is made. `dataTypes` is in order of
// preference: the first one offered that arrives whole is taken, and only when the URLs name no
// local file.
DragContentReader::Content X11ClipboardReader::readDrag(const QStringList& types,
                                                        const QStringList& dataTypes, std::uint32_t time) {
    DragContentReader::Content content;
    if (!prepare()) {
        return content;
    }
    m_selection = atom(QStringLiteral("XdndSelection"));
    // The drag's own time goes with its requests, so the source can tell which drag they belong
    // to.
    m_time = time;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(readTimeoutMs);
    if (const QString uriList = QStringLiteral("text/uri-list"); types.contains(uriList)) {
        if (const auto list = transfer(uriList, uriListBytes, true, end)) {
            content.urls = urilist::urls(list->bytes, list->whole);
        }
    }
    // True for an empty list as well, so a drag with only web addresses or no URLs goes on to its
    // data.
    if (std::none_of(content.urls.begin(), content.urls.end(),
                     [](const QUrl& url) { return url.isLocalFile(); })) {
        for (const QString& type : dataTypes) {
            // Once the source has left a request unanswered, the remaining types are passed over
            // instead of waiting for each.
            if (!types.contains(type) || m_abandoned) {
                continue;
            }
            if (auto bytes = transfer(type, dataBytes, false, end)) {
                content.dataType = type;
                content.data = std::move(bytes->bytes);
                break;
            }
        }
    }
    content.unanswered = m_abandoned;
    // read() sets the selection but not the time; a drag's time left here would go out with the
    // next clipboard request.
    m_time = XCB_CURRENT_TIME;
    releaseFreeHeap();
    return content;
}

// Goes from types to files, text and pictures, and returns at the first that yields something, so
// later forms are not requested from the owner.
GeneralPasteboard::Copy X11ClipboardReader::readWithin(const GeneralPasteboard::Reading& reading) {
    GeneralPasteboard::Copy copy;
    if (!prepare()) {
        return copy;
    }
    m_selection = reading.selection == GeneralPasteboard::Selection::primary
                      ? xcb_atom_t(XCB_ATOM_PRIMARY)
                      : atom(QStringLiteral("CLIPBOARD"));
    if (m_selection == XCB_ATOM_NONE) {
        return copy;
    }
    // One deadline for all the transfers below, so their waits cannot add up beyond it.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(readTimeoutMs);

    copy.types = targets(end);
    const auto offered = [&](const QString& type) { return copy.types.contains(type); };
    const QString hint = QStringLiteral("x-kde-passwordManagerHint");
    if (offered(hint)) {
        const auto marked = transfer(hint, hintBytes, true, end);
        if (marked && marked->bytes.trimmed() == "secret") {
            copy.types.prepend(QString::fromLatin1(GeneralPasteboard::concealedType));
        }
    }
    // Comes after the hint is read, so a reading that skips concealedType stops here, before any
    // content is requested.
    if (std::any_of(reading.skipTypes.begin(), reading.skipTypes.end(), offered)) {
        return copy;
    }

    if (reading.files) {
        // The file managers' own list where the standard one names no local file.
        const struct {
            const char* type;
            QStringList (*read)(QByteArrayView, bool);
        } lists[] = {{"text/uri-list", urilist::localFiles},
                     {"x-special/gnome-copied-files", urilist::copiedFiles}};
        for (const auto& list : lists) {
            const QString type = QString::fromLatin1(list.type);
            if (!offered(type)) {
                continue;
            }
            // The text limit bounds the list too; when it cuts the list short, `whole` tells the
            // parser to drop the last entry, whose path may be incomplete.
            if (const auto bytes = transfer(type, reading.textBytes, true, end)) {
                copy.files = list.read(bytes->bytes, bytes->whole);
            }
            if (!copy.files.isEmpty()) {
                return copy;
            }
        }
    }
    for (const TextTarget& target : clipboardTextTargets) {
        const QString name = QString::fromLatin1(target.name);
        if (!offered(name)) {
            continue;
        }
        const auto bytes = transfer(name, reading.textBytes, true, end);
        if (!bytes) {
            continue;
        }
        // The limit counts UTF-8 bytes, and Latin-1 grows on conversion: 100 bytes of "é" become
        // 200, so with a limit of 100 only 50 of them stay.
        const QString text =
            target.latin1
                ? copylimits::utf8TextWithin(QString::fromLatin1(bytes->bytes).toUtf8(), reading.textBytes)
                : copylimits::utf8TextWithin(bytes->bytes, reading.textBytes);
        if (!text.trimmed().isEmpty()) {
            copy.text = text;
            return copy;
        }
        // Reached when text arrived but was blank: the other targets are encodings of the same
        // text, so the search moves on to pictures. A target that failed to arrive tries the next
        // one instead.
        break;
    }
    QStringList pictures;
    if (reading.dataBytes <= 0) {
        return copy;
    }
    // PNG goes first wherever the owner lists it: bmp, png, jpeg are tried as png, bmp, jpeg.
    if (offered(QStringLiteral("image/png"))) {
        pictures.append(QStringLiteral("image/png"));
    }
    for (const QString& type : std::as_const(copy.types)) {
        if (type.startsWith(QLatin1String("image/")) && !pictures.contains(type)) {
            pictures.append(type);
        }
    }
    for (const QString& type : std::as_const(pictures)) {
        // Part of a picture is of no use, so one over the limit gives none and the next format
        // gets its turn, as it does after a picture that fails to decode.
        auto bytes = transfer(type, reading.dataBytes, false, end);
        if (!bytes) {
            continue;
        }
        if (auto image = decodeWithin(std::move(bytes->bytes), reading.imageSize)) {
            copy.image = std::move(image);
            return copy;
        }
    }
    return copy;
}

} // namespace vumo::platform
