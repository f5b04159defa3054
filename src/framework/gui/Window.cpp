/*
 * Builds a top-level Qt widget holding a hidden menu bar and a content area, and applies the
 * window's properties to it. Setters store their value in a field and call an Apply step, which
 * does nothing until Constructor has made the widgets; Constructor then applies every stored value
 * at once. Constructor puts the window on the open list and raises the build events, while Close
 * runs the closing events and moves the window to the closed list. The last set position is kept
 * in KeptPlace, so it reads back exactly until the window is moved. Added controls are registered
 * here and their tab order is set from it.
 */
#include "framework/gui/Window.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QResizeEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "framework/gui/Control.h"
#include "framework/gui/DesignProperties.h"
#include "framework/gui/MenuBar.h"
#include "framework/gui/WindowList.h"
#include "framework/runtime/Dispatcher.h"
#include "framework/runtime/NilObjectException.h"
#include "framework/runtime/RuntimeException.h"

namespace fw {
namespace {

// The Frame value that ApplyWindowFlags turns into a tool window that stays on top.
constexpr std::int32_t kToolWindowFrame = 7;
// X11 keeps a window's place in 16 bits, and its frame, size and clipping are added to that
// place; half the range leaves room for all of them, and for Qt's own int arithmetic.
constexpr std::int32_t kFarthestPlace = 16383;

// For example, 40000 is given to the window system as 16383, and -20000 as -16383.
int ToWindowSystem(std::int32_t coordinate) {
    return std::clamp(coordinate, -kFarthestPlace, kFarthestPlace);
}

// The window system's own place for the window, once it has one; else the widget's.
QPoint WindowSystemPlace(const QWidget& top) {
    // The platform window exists only once the widget has been shown; before that, the widget's
    // own geometry is used.
    const QWindow* window = top.windowHandle();
    return window && window->handle() ? window->geometry().topLeft() : top.geometry().topLeft();
}

// The top-level widget: a close request from the user goes to the framework's Close, through
// the dispatcher; Qt itself never closes the widget. A close that comes while a handler runs
// (a message box inside it runs a full event loop) is kept until that handler ends.
class WindowWidget : public QWidget {
  public:
    explicit WindowWidget(Window& owner) : owner_(owner) {}

  protected:
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the event keeps Qt from closing the widget; the framework's Close decides,
        // later, through the dispatcher.
        event->ignore();
        // A weak reference, so a kept close request does not keep the window alive; if the window
        // is gone by then, nothing happens.
        DispatchOrKeep(&owner_, [window = owner_.weak_from_this()] {
            if (Ref<Object> alive = window.lock()) static_cast<Window&>(*alive).Close();
        });
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // On every resize, the menu bar and the content area are laid out again to fill the new
        // size.
        owner_.PlaceChildren();
    }

  private:
    Window& owner_;
};

}  // namespace

struct Window::Widgets {
    // The menu bar and the content are children of top, so Qt deletes them along with it. The bar
    // starts hidden until a MenuBar is set and shown.
    explicit Widgets(Window& owner)
        : top(std::make_unique<WindowWidget>(owner)),
          menuBar(new QMenuBar(top.get())),
          content(new QWidget(top.get())) {
        content->setObjectName("content");
        menuBar->setObjectName("menubar");
        menuBar->hide();
    }

    std::unique_ptr<WindowWidget> top;
    QMenuBar* menuBar;  // children of top
    QWidget* content;
};

// What Left and Top were last set to; the clamped place the widget was given for them; and
// where the window system took it to be, which some shift (Qt's offscreen platform keeps a
// window's frame clear of the screen's left and top edge).
struct Window::KeptPlace {
    std::int32_t left;
    std::int32_t top;
    QPoint given;
    QPoint taken;
};

const ClassRecord& Window::ClassInfo() {
    static const ClassRecord& record = BuildClassRecord({
        .name = "Window",
        .operations = {"Close()", "AddControl(String, Control)", "New(Class)", "Constructor()"},
        .events = {"Layout", "CreateControls", "Open", "CancelClose", "Close"},
        .designProperties = {IgnoredDesignProperty("Placement", DesignType::Int32),
                             DesignSetter("Width", &Window::SetWidth),
                             DesignSetter("Height", &Window::SetHeight),
                             DesignSetter("MinWidth", &Window::SetMinWidth),
                             DesignSetter("MinHeight", &Window::SetMinHeight),
                             DesignSetter("MaxWidth", &Window::SetMaxWidth),
                             DesignSetter("MaxHeight", &Window::SetMaxHeight),
                             DesignSetter("Frame", &Window::SetFrame),
                             IgnoredDesignProperty("Composite", DesignType::Boolean),
                             DesignSetter("HasBackColor", &Window::SetHasBackColor),
                             DesignSetter("BackColor", &Window::SetBackColor),
                             DesignSetter("Title", &Window::SetTitle),
                             DesignSetter("Visible", &Window::SetVisible),
                             DesignSetter("FullScreen", &Window::SetFullScreen),
                             DesignSetter("MenuBarVisible", &Window::SetMenuBarVisible),
                             DesignSetter("CloseButton", &Window::SetCloseButton),
                             DesignSetter("Resizeable", &Window::SetResizeable),
                             IgnoredDesignProperty("LiveResize", DesignType::Boolean),
                             DesignSetter("MaximizeButton", &Window::SetMaximizeButton),
                             DesignSetter("MinimizeButton", &Window::SetMinimizeButton),
                             IgnoredDesignProperty("MacProcID", DesignType::Int32)},
        .create = [] { return std::make_shared<Window>(); },
    });
    return record;
}

Window::Window() = default;

Window::~Window() {
    // The controls may outlive the window; their widgets must not die with its widget.
    for (const auto& control : controls_) control->DetachFromWindow();
    controls_.clear();
    // The shared MenuBar is told to stop using this window's bar widget before that widget is
    // destroyed.
    if (menuBar_ && widgets_) menuBar_->StopShowingIn(*widgets_->menuBar);
}

Window::Widgets& Window::RequiredWidgets() const {
    if (!widgets_) {
        throw RuntimeException("the window " + ClassOf().Name() +
                               " is used before its Constructor ran");
    }
    return *widgets_;
}

QWidget* Window::Widget() const { return widgets_ ? widgets_->top.get() : nullptr; }
QWidget* Window::ContentWidget() const { return widgets_ ? widgets_->content : nullptr; }
QMenuBar* Window::MenuBarWidget() const { return widgets_ ? widgets_->menuBar : nullptr; }

void Window::Constructor() {
    // weak_from_this locks only when a shared pointer holds the window, and that pointer is needed
    // to put the window on the open list.
    auto self = std::static_pointer_cast<Window>(weak_from_this().lock());
    if (!self) throw RuntimeException("a window must be held by a reference to be built");
    if (widgets_) throw RuntimeException("the window " + ClassOf().Name() + " is built already");
    // Flags, limits and size set before this point were only stored, because their Apply steps
    // returned early; they take effect here.
    widgets_ = std::make_unique<Widgets>(*this);
    ApplyWindowFlags();
    ApplySizeLimits();
    ResizeToContent();
    // While building_ holds, SetVisible and SetFullScreen only store their value, so handlers
    // cannot show a half-built window.
    building_ = true;
    // The window is marked open and listed before any event runs, so handlers can already find it
    // and close it.
    open_ = true;
    AddOpenWindow(self);
    try {
        RaiseClassEvent(*this, "Layout");
        RaiseClassEvent(*this, "CreateControls");
        RaiseClassEvent(*this, "Open");
    } catch (...) {
        // On a failed build, the window is marked closed and taken off the list, and the exception
        // passes on unchanged.
        building_ = false;
        open_ = false;
        RemoveFailedWindow(*this);
        throw;
    }
    building_ = false;
    // An Open handler may have closed the window; then it is not shown.
    if (open_) ApplyVisibility();
}

bool Window::Close() {
    if (!open_) return true;
    // This is a call from inside this window's own CancelClose or Close handler.
    if (closing_) return false;
    closing_ = true;
    // The Close handler may drop the system's last reference to this window.
    Ref<Object> keepAlive = weak_from_this().lock();
    try {
        if (RaiseClassEvent(*this, "CancelClose")) {
            // Refused: the window stays open, and a later Close may try again.
            closing_ = false;
            return false;
        }
        RaiseClassEvent(*this, "Close");
    } catch (...) {
        // Even when a handler throws, the window ends up closed before the exception passes on.
        FinishClose();
        throw;
    }
    FinishClose();
    return true;
}

void Window::FinishClose() {
    closing_ = false;
    open_ = false;
    // The widgets are only hidden, not destroyed; the window object keeps them until it goes.
    if (widgets_) widgets_->top->hide();
    MoveToClosedWindows(*this);
}

std::int32_t Window::Left() const {
    const KeptPlace* kept = StandingPlace();
    // With no standing kept place, the widget's current x is read; this may be the clamped value,
    // or the place the user moved the window to.
    return kept ? kept->left : RequiredWidgets().top->geometry().x();
}

std::int32_t Window::Top() const {
    const KeptPlace* kept = StandingPlace();
    return kept ? kept->top : RequiredWidgets().top->geometry().y();
}

// Going through Top() keeps an unclamped top edge. For example, with 50000 set as the top and the
// window unmoved, SetLeft(10) keeps 50000 rather than 16383.
void Window::SetLeft(std::int32_t left) { Place(left, Top()); }

void Window::SetTop(std::int32_t topEdge) { Place(Left(), topEdge); }

void Window::Place(std::int32_t left, std::int32_t topEdge) {
    QWidget& top = *RequiredWidgets().top;
    // Place(40000, 20) gives the widget (16383, 20) and keeps left 40000, so Left still reads
    // 40000.
    const QPoint given(ToWindowSystem(left), ToWindowSystem(topEdge));
    top.setGeometry(QRect(given, top.size()));
    kept_ = std::make_unique<KeptPlace>(KeptPlace{left, topEdge, given, WindowSystemPlace(top)});
}

// The place last set, while the window is still where it was put: the window system's own
// report of the place it was given, or of the place it took for it, is no move.
const Window::KeptPlace* Window::StandingPlace() const {
    if (!kept_) return nullptr;
    const QPoint at = RequiredWidgets().top->geometry().topLeft();
    // Any other geometry means the window was moved, so the kept values no longer apply.
    return at == kept_->given || at == kept_->taken ? kept_.get() : nullptr;
}

// Showing may give the window its place in the window system only now.
void Window::ShowKeepingPlace(const std::function<void()>& show) {
    // Checked before showing, because showing may report a new place that would otherwise look
    // like a move.
    const bool standing = StandingPlace() != nullptr;
    show();
    // The place the window system chose on show becomes an accepted place, so the kept values
    // still read back.
    if (standing) kept_->taken = WindowSystemPlace(*RequiredWidgets().top);
}

// Width and Height are those of the content area, so a shown menu bar does not count in them.
std::int32_t Window::Width() const { return RequiredWidgets().content->width(); }
std::int32_t Window::Height() const { return RequiredWidgets().content->height(); }

void Window::SetWidth(std::int32_t width) {
    contentWidth_ = width;
    // ResizeToContent also applies the size limits, which a window that is not resizeable takes
    // from these values.
    ResizeToContent();
}

void Window::SetHeight(std::int32_t height) {
    contentHeight_ = height;
    ResizeToContent();
}

void Window::SetMinWidth(std::int32_t width) {
    minWidth_ = width;
    ApplySizeLimits();
}

void Window::SetMinHeight(std::int32_t height) {
    minHeight_ = height;
    ApplySizeLimits();
}

void Window::SetMaxWidth(std::int32_t width) {
    maxWidth_ = width;
    ApplySizeLimits();
}

void Window::SetMaxHeight(std::int32_t height) {
    maxHeight_ = height;
    ApplySizeLimits();
}

void Window::SetResizeable(bool resizeable) {
    resizeable_ = resizeable;
    ApplySizeLimits();
}

int Window::MenuBarHeight() const {
    const Widgets& widgets = RequiredWidgets();
    // A hidden bar takes no room, so the content starts at the top of the client area.
    if (widgets.menuBar->isHidden()) return 0;
    widgets.menuBar->ensurePolished();
    // A bar whose menus wrap gets taller at narrow widths. heightForWidth gives -1 when the bar
    // has no such dependence, so the size hint is used instead.
    int height = widgets.menuBar->heightForWidth(widgets.top->width());
    return height > 0 ? height : widgets.menuBar->sizeHint().height();
}

void Window::PlaceChildren() {
    Widgets& widgets = RequiredWidgets();
    int menuBarHeight = MenuBarHeight();
    int width = widgets.top->width();
    widgets.menuBar->setGeometry(0, 0, width, menuBarHeight);
    // The content gets the rest of the height, never below 0 when the window is shorter than the
    // bar.
    widgets.content->setGeometry(0, menuBarHeight, width,
                                 std::max(0, widgets.top->height() - menuBarHeight));
}

void Window::ApplySizeLimits() {
    if (!widgets_) return;
    QWidget& top = *widgets_->top;
    int menuBarHeight = MenuBarHeight();
    if (resizeable_) {
        // The limits are for the content, so the bar's height is added. For example, MinHeight 64
        // with a 25-pixel bar gives the top widget a minimum height of 89.
        top.setMinimumSize(minWidth_, minHeight_ + menuBarHeight);
        top.setMaximumSize(maxWidth_, maxHeight_ + menuBarHeight);
    } else {
        // Not resizeable: the window is fixed at the content size plus the bar, for example 300 by
        // 325 with a 25-pixel bar.
        top.setFixedSize(contentWidth_, contentHeight_ + menuBarHeight);
    }
}

void Window::ResizeToContent() {
    if (!widgets_) return;
    // The limits are set first, so the resize below is not cut to stale limits.
    ApplySizeLimits();
    widgets_->top->resize(contentWidth_, contentHeight_ + MenuBarHeight());
    PlaceChildren();
}

void Window::SetVisible(bool visible) {
    visible_ = visible;
    // During the build the value is applied at the end of Constructor; on a closed window it is
    // only stored.
    if (widgets_ && !building_ && open_) ApplyVisibility();
}

void Window::SetFullScreen(bool fullScreen) {
    fullScreen_ = fullScreen;
    if (widgets_ && !building_ && open_) ApplyVisibility();
}

void Window::ApplyVisibility() {
    QWidget& top = *RequiredWidgets().top;
    if (!visible_) {
        top.hide();
    } else if (fullScreen_) {
        ShowKeepingPlace([&top] { top.showFullScreen(); });
    } else {
        ShowKeepingPlace([&top] { top.showNormal(); });
    }
    // A new window takes the keyboard, so its menu shortcuts work at once; later shows (the
    // palette coming back) leave the focus where the user has it.
    if (visible_ && !shownBefore_) top.activateWindow();
    shownBefore_ = shownBefore_ || visible_;
}

std::string Window::Title() const { return RequiredWidgets().top->windowTitle().toStdString(); }

void Window::SetTitle(const std::string& title) {
    RequiredWidgets().top->setWindowTitle(QString::fromStdString(title));
}

void Window::SetFrame(std::int32_t frame) {
    frame_ = frame;
    ApplyWindowFlags();
}

void Window::SetCloseButton(bool closeButton) {
    closeButton_ = closeButton;
    ApplyWindowFlags();
}

void Window::SetMinimizeButton(bool minimizeButton) {
    minimizeButton_ = minimizeButton;
    ApplyWindowFlags();
}

void Window::SetMaximizeButton(bool maximizeButton) {
    maximizeButton_ = maximizeButton;
    ApplyWindowFlags();
}

void Window::ApplyWindowFlags() {
    if (!widgets_) return;
    QWidget& top = *widgets_->top;
    // Frame 7 gives a tool window that stays on top; any other value gives an ordinary window.
    Qt::WindowFlags flags = frame_ == kToolWindowFrame ? Qt::Tool | Qt::WindowStaysOnTopHint
                                                       : Qt::WindowFlags(Qt::Window);
    // CustomizeWindowHint makes only the buttons added below appear in the frame.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeButton_) flags |= Qt::WindowCloseButtonHint;
    if (minimizeButton_) flags |= Qt::WindowMinimizeButtonHint;
    if (maximizeButton_) flags |= Qt::WindowMaximizeButtonHint;
    // The visibility is read before setWindowFlags, which hides the widget.
    bool shown = top.isVisible();
    top.setWindowFlags(flags);
    // Changing the flags hides a shown window.
    if (shown) ShowKeepingPlace([&top] { top.show(); });
}

void Window::SetHasBackColor(bool hasBackColor) {
    hasBackColor_ = hasBackColor;
    ApplyBackColor();
}

void Window::SetBackColor(Color color) {
    backColor_ = color;
    ApplyBackColor();
}

void Window::ApplyBackColor() {
    QWidget& content = *RequiredWidgets().content;
    // Without its own colour the content keeps the platform's, and so do the controls on it.
    QPalette palette;
    if (hasBackColor_) {
        palette.setColor(QPalette::Window,
                         QColor(backColor_.red, backColor_.green, backColor_.blue));
    }
    content.setPalette(palette);
    // Without auto-fill, the content does not paint the palette colour.
    content.setAutoFillBackground(hasBackColor_);
}

void Window::SetMenuBar(Ref<fw::MenuBar> menuBar) {
    Widgets& widgets = RequiredWidgets();
    // The old bar is released from this window's bar widget before the new one is shown in it.
    if (menuBar_) menuBar_->StopShowingIn(*widgets.menuBar);
    menuBar_ = std::move(menuBar);
    if (menuBar_) menuBar_->ShowIn(*widgets.menuBar);
    // The bar's visibility and the window height are applied again, because a bar may have been
    // added or removed.
    SetMenuBarVisible(menuBarVisible_);
}

void Window::SetMenuBarVisible(bool visible) {
    menuBarVisible_ = visible;
    Widgets& widgets = RequiredWidgets();
    // The bar widget shows only when it is wanted and there is a bar to show.
    widgets.menuBar->setHidden(!(visible && menuBar_));
    // The content area keeps its size; the window grows or shrinks by the bar.
    ResizeToContent();
}

void Window::AddControl(const std::string& name, const Ref<Control>& control) {
    if (!control) throw NilObjectException("no control to add under the name " + name);
    if (control->Window()) {
        throw RuntimeException("the control " + name + " is on a window already");
    }
    if (!control->IsConstructed()) {
        throw RuntimeException("the control " + ControlObjectName(name, control->Index()) +
                               " is not constructed");
    }
    // A control without an index clashes only with another control that has no index. An array
    // element clashes only with the same name and the same Index.
    bool taken = control->Index() == Control::kNoIndex
                     ? ControlByName(name) != nullptr
                     : ControlByNameIndex(name, control->Index()) != nullptr;
    if (taken) {
        throw RuntimeException("the window " + ClassOf().Name() + " has a control " +
                               ControlObjectName(name, control->Index()) + " already");
    }
    // The control is attached, named and listed before the tab order is rebuilt, so it is counted
    // in the new order.
    control->AttachTo(*this);
    control->SetName(name);
    controls_.push_back(control);
    UpdateTabOrder();
}

Ref<Control> Window::ControlByName(std::string_view name) const {
    return ControlByNameIndex(name, Control::kNoIndex);
}

Ref<Control> Window::ControlByNameIndex(std::string_view name, std::int32_t index) const {
    // A linear search in the order of adding, where the first match wins; ControlByName passes
    // kNoIndex, so it finds no array element.
    for (const auto& control : controls_) {
        if (control->Name() == name && control->Index() == index) return control;
    }
    return nullptr;
}

Ref<Object> Window::New(const ClassRecord& classRecord) const { return classRecord.NewObject(); }

void Window::UpdateTabOrder() {
    std::vector<Control::TabPlace> order;
    for (const auto& control : controls_) {
        // Controls with no tab place, such as ones that take no focus, are left out of the chain.
        if (std::optional<Control::TabPlace> place = control->TabOrderPlace()) {
            order.push_back(*place);
        }
    }
    // A stable sort keeps equal TabIndex values in the order of adding. For example, tab indexes
    // 2, 0 and 2 give 0 first, then the two 2s in the order they were added.
    std::stable_sort(order.begin(), order.end(),
                     [](const Control::TabPlace& a, const Control::TabPlace& b) {
                         return a.tabIndex < b.tabIndex;
                     });
    for (std::size_t i = 1; i < order.size(); ++i) {
        // Each widget is linked to the one after it, so n places give n-1 links.
        QWidget::setTabOrder(order[i - 1].widget, order[i].widget);
    }
}

}  // namespace fw
