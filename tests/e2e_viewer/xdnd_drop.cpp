// SPDX-License-Identifier: GPL-3.0-or-later
// Drops a file on a window as a file manager does, through the XDND protocol (version 5):
//
//   xdnd_drop WINDOW FILE     WINDOW as xdotool prints it (decimal), FILE an absolute path
//
// Enter, position over the window's middle, drop, then hand the file's URI to the window when
// it asks for the selection; exit status 0 once the window has said it finished, 1 when it
// refused or did not answer within 10 seconds, 77 without X.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef XDND_DROP_HAS_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#ifdef XDND_DROP_HAS_X11
namespace {

// Plays the source side of an XDND drag against a window of another client. main opens the display
// and creates an unmapped 1x1 window that names this side in every message and owns XdndSelection.
// It sends Enter and Position, then polls events until a deadline: the first XdndStatus decides
// between Leave and Drop, a SelectionRequest is answered with the file's URI, and XdndFinished
// ends the run. Send packs messages into 32-bit ClientMessages, and FileUri builds the one
// uri-list entry. kVersion goes into the top byte of XdndEnter's l[1].
constexpr long kVersion = 5;

// Format 32 is what lets the five longs travel as data.l. With an empty event mask, X delivers the
// event to the client that created the target window. The flush puts each message on the wire at
// once, so it is not left in the output buffer while the loop sleeps.
void Send(Display* display, Window target, Atom type, long l0, long l1, long l2, long l3,
          long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// Percent-encodes what a file URI may not hold literally.
std::string FileUri(const std::string& path) {
    std::string uri = "file://";
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri.push_back(c);
        } else {
            // Four bytes hold '%', two hex digits and snprintf's terminator.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", u);
            uri += hex;
        }
    }
    return uri;
}

}  // namespace
#endif

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: xdnd_drop WINDOW FILE\n");
        return 2;
    }
#ifndef XDND_DROP_HAS_X11
    return 77;
#else
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 77;
    }
    // strtoul yields 0 when argv[1] has no leading digits.
    const auto target = static_cast<Window>(std::strtoul(argv[1], nullptr, 10));
    // text/uri-list entries end in CRLF, and these bytes are handed over verbatim later.
    const std::string uri = FileUri(argv[2]) + "\r\n";
    const Atom enter = XInternAtom(display, "XdndEnter", False);
    const Atom position = XInternAtom(display, "XdndPosition", False);
    const Atom status = XInternAtom(display, "XdndStatus", False);
    const Atom drop = XInternAtom(display, "XdndDrop", False);
    const Atom finished = XInternAtom(display, "XdndFinished", False);
    const Atom leave = XInternAtom(display, "XdndLeave", False);
    const Atom selection = XInternAtom(display, "XdndSelection", False);
    const Atom copy = XInternAtom(display, "XdndActionCopy", False);
    const Atom uriList = XInternAtom(display, "text/uri-list", False);
    const Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0,
                                              0, 0);
    // Owning XdndSelection before XdndEnter means the target's SelectionRequest after the drop
    // reaches this client.
    XSetSelectionOwner(display, selection, source, CurrentTime);

    XWindowAttributes attributes{};
    XGetWindowAttributes(display, target, &attributes);
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    // XdndPosition carries root coordinates, so the target's centre is translated. For example, an
    // 800x600 window at root (100,50) gives (500,350).
    XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2,
                          attributes.height / 2, &rootX, &rootY, &child);

    // Bit 0 of l[1] is clear, which says the offered types are listed in l[2..4] rather than in a
    // property; here the only one is text/uri-list.
    Send(display, target, enter, static_cast<long>(source), kVersion << 24,
         static_cast<long>(uriList), 0, 0);
    // l[2] holds x in its upper 16 bits and y in its lower 16, e.g. (500<<16)|350. l[4] asks for
    // the copy action.
    Send(display, target, position, static_cast<long>(source), 0, (rootX << 16) | rootY,
         CurrentTime, static_cast<long>(copy));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool dropped = false;
    while (std::chrono::steady_clock::now() < deadline) {
        // Polling with a 10 ms sleep keeps the deadline checked even when no event arrives, which
        // a blocking XNextEvent would not.
        if (XPending(display) == 0) {
            struct timespec pause {0, 10'000'000};
            nanosleep(&pause, nullptr);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        // Only the first XdndStatus is acted on; later ones are ignored once dropped is set. Bit 0
        // of l[1] is the target's yes or no.
        if (event.type == ClientMessage && event.xclient.message_type == status && !dropped) {
            if ((event.xclient.data.l[1] & 1) == 0) {
                Send(display, target, leave, static_cast<long>(source), 0, 0, 0, 0);
                std::fprintf(stderr, "xdnd_drop: the window does not take the file\n");
                return 1;
            }
            // l[2] carries the drop timestamp.
            Send(display, target, drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (event.type == SelectionRequest) {
            XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = display;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            // A property of None tells the requestor its conversion was refused; only a uri-list
            // request replaces it.
            reply.xselection.property = None;
            if (request.target == uriList) {
                // The URI, CRLF included, is stored as 8-bit data on the property the requestor
                // named, before the notify tells it to read.
                XChangeProperty(display, request.requestor, request.property, uriList, 8,
                                PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uri.data()),
                                static_cast<int>(uri.size()));
                reply.xselection.property = request.property;
            }
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            XFlush(display);
        } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
            XCloseDisplay(display);
            return 0;
        }
    }
    // Reached only when the 10 seconds run out without XdndFinished or a refusing XdndStatus.
    std::fprintf(stderr, "xdnd_drop: no answer from the window\n");
    return 1;
#endif
}
