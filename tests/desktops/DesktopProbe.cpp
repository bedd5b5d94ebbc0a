// SPDX-License-Identifier: GPL-3.0-or-later
// Looks at the screen of an X display as a user would, for the desktop suite:
//   DesktopProbe owner <selection>              print 1 when the selection has an owner, else 0
//   DesktopProbe yellow <window> <x> <y> <w> <h> print, for the rectangle at (x, y) in the window, the columns
//                                                that hold a yellow text pixel as the window shows it
//   DesktopProbe popups <pid>                    print the viewable override-redirect top-level windows of pid
//   DesktopProbe pixel <x> <y>                  print the screen pixel at (x, y) as RRGGBB
//   DesktopProbe shot <file.ppm>                write the whole screen as a binary PPM
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Answer the 24-bit RGB value of Image at (X, Y).
unsigned long Rgb(XImage* Image, int X, int Y)
{
  const unsigned long P = XGetPixel(Image, X, Y);
  auto Channel = [P](unsigned long Mask) {
    int Shift = 0;
    while (Mask != 0 && (Mask & 1) == 0) {
      Mask >>= 1;
      ++Shift;
    }
    return (P >> Shift) & 0xFF;
  };
  return (Channel(Image->red_mask) << 16) | (Channel(Image->green_mask) << 8) | Channel(Image->blue_mask);
}

// Answer whether Pixel is the yellow of the banner's texts, antialiasing included: strong red and green, little blue.
bool Yellow(unsigned long Pixel)
{
  return ((Pixel >> 16) & 0xFF) >= 0xC0 && ((Pixel >> 8) & 0xFF) >= 0xC0 && (Pixel & 0xFF) <= 0x60;
}

// Set by the error handler when a request failed: the caller then reports it instead of aborting.
bool Failed = false;

// Record an error of the server instead of ending the program.
int RecordError(Display*, XErrorEvent*)
{
  Failed = true;
  return 0;
}

int Usage()
{
  std::fprintf(stderr, "usage: DesktopProbe owner SEL | yellow WIN X Y W H | pixel X Y | shot FILE\n");
  return 2;
}

} // namespace

int main(int Argc, char** Argv)
{
  if (Argc < 2)
    return Usage();
  Display* D = XOpenDisplay(nullptr);
  if (D == nullptr) {
    std::fprintf(stderr, "DesktopProbe: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(RecordError);
  const Window Root = DefaultRootWindow(D);
  const std::string Command = Argv[1];
  int Result = 0;
  if (Command == "owner" && Argc == 3) {
    std::printf("%d\n", XGetSelectionOwner(D, XInternAtom(D, Argv[2], False)) != None ? 1 : 0);
  } else if (Command == "yellow" && Argc == 7) {
    const Window W = static_cast<Window>(std::strtoul(Argv[2], nullptr, 0));
    const int X = std::atoi(Argv[3]), Y = std::atoi(Argv[4]), Wd = std::atoi(Argv[5]), Ht = std::atoi(Argv[6]);
    // Read the window itself: it drifts, and a rootless XWayland has no screen image of the root window.
    XImage* Image = XGetImage(D, W, X, Y, Wd, Ht, AllPlanes, ZPixmap);
    if (Image == nullptr) {
      std::fprintf(stderr, "DesktopProbe: the rectangle is not on screen\n");
      Result = 1;
    } else {
      std::string Columns;
      for (int C = 0; C < Wd; ++C)
        for (int R = 0; R < Ht; ++R)
          if (Yellow(Rgb(Image, C, R))) {
            Columns += (Columns.empty() ? "" : " ") + std::to_string(X + C);
            break;
          }
      std::printf("%s\n", Columns.c_str());
      XDestroyImage(Image);
    }
  } else if (Command == "popups" && Argc == 3) {
    const unsigned long Pid = std::strtoul(Argv[2], nullptr, 10);
    const Atom PidAtom = XInternAtom(D, "_NET_WM_PID", False);
    Window Up = None, Top = None;
    Window* Children = nullptr;
    unsigned int Count = 0;
    if (XQueryTree(D, Root, &Top, &Up, &Children, &Count) != 0) {
      for (unsigned int I = 0; I < Count; ++I) {
        XWindowAttributes A;
        if (XGetWindowAttributes(D, Children[I], &A) == 0 || !A.override_redirect || A.map_state != IsViewable)
          continue;
        Atom Type = None;
        int Format = 0;
        unsigned long Items = 0, After = 0;
        unsigned char* Data = nullptr;
        unsigned long Owner = 0;
        if (XGetWindowProperty(D, Children[I], PidAtom, 0, 1, False, AnyPropertyType, &Type, &Format, &Items, &After,
                               &Data) == Success &&
            Data != nullptr) {
          if (Format == 32 && Items == 1)
            Owner = *reinterpret_cast<unsigned long*>(Data);
          XFree(Data);
        }
        if (Owner == Pid)
          std::printf("%lu\n", Children[I]);
      }
      if (Children != nullptr)
        XFree(Children);
    }
  } else if (Command == "pixel" && Argc == 4) {
    XImage* Image = XGetImage(D, Root, std::atoi(Argv[2]), std::atoi(Argv[3]), 1, 1, AllPlanes, ZPixmap);
    if (Image == nullptr)
      Result = 1;
    else {
      std::printf("%06lX\n", Rgb(Image, 0, 0));
      XDestroyImage(Image);
    }
  } else if (Command == "shot" && Argc == 3) {
    XWindowAttributes A;
    XGetWindowAttributes(D, Root, &A);
    XImage* Image = XGetImage(D, Root, 0, 0, A.width, A.height, AllPlanes, ZPixmap);
    FILE* F = Image != nullptr ? std::fopen(Argv[2], "wb") : nullptr;
    if (F == nullptr)
      Result = 1;
    else {
      std::fprintf(F, "P6\n%d %d\n255\n", A.width, A.height);
      for (int R = 0; R < A.height; ++R)
        for (int C = 0; C < A.width; ++C) {
          const unsigned long P = Rgb(Image, C, R);
          const unsigned char Bytes[3] = {static_cast<unsigned char>(P >> 16), static_cast<unsigned char>(P >> 8),
                                          static_cast<unsigned char>(P)};
          std::fwrite(Bytes, 1, 3, F);
        }
      std::fclose(F);
    }
    if (Image != nullptr)
      XDestroyImage(Image);
  } else {
    Result = Usage();
  }
  XCloseDisplay(D);
  return Failed ? 1 : Result;
}
