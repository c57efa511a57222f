/*
 * Shows the help pages in a dialog, with a contents list beside a text browser. Every list row
 * stores its page context in its user data, and the contents entry stores 0. A click and a
 * "help:N" link both end in ShowContext, which shows that page, or the generated contents page for
 * an unknown number. It also keeps the list's current row in step with the page shown.
 */
#include "gui/HelpWindow.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QTextBrowser>
#include <QUrl>

#include "app/Branding.h"
#include "app/HelpTopics.h"
#include "gui/ControlAppearance.h"

namespace vxf::gui {

namespace {

constexpr int kContentsEntry = 0;  // the list's own first entry: the contents page

QString PageHtml(const HelpPage& page) {
  // The title is escaped, but the body is inserted as it stands, so page bodies are taken as HTML.
  return QStringLiteral("<h2>%1</h2>%2").arg(ToQString(page.Title).toHtmlEscaped(), ToQString(page.Body));
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent), contents_(new QListWidget(this)), browser_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QString::fromUtf8(kApplicationTitle) + QStringLiteral(" - Help"));
  contents_->setObjectName(QStringLiteral("HelpContents"));
  browser_->setObjectName(QStringLiteral("HelpPage"));

  auto* first = new QListWidgetItem(QStringLiteral("Contents"), contents_);
  first->setData(Qt::UserRole, kContentsEntry);
  for (const HelpPage& page : AllHelpPages()) {
    auto* item = new QListWidgetItem(ToQString(page.Title), contents_);
    item->setData(Qt::UserRole, page.Context);
  }
  contents_->setFixedWidth(230);
  contents_->setWordWrap(true);
  contents_->setSpacing(2);
  connect(contents_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ShowContext(item->data(Qt::UserRole).toInt()); });

  // Links between pages name a context ("help:3"); the browser must not try to load them.
  browser_->setOpenLinks(false);
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    // A link such as help:3 has the path 3; links of any other scheme are ignored.
    if (url.scheme() == QStringLiteral("help")) ShowContext(url.path().toInt());
  });

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(contents_);
  layout->addWidget(browser_, 1);
  resize(720, 480);
  ShowContentsPage();
}

QString HelpWindow::CurrentTitle() const {
  const HelpPage* page = FindHelpPage(context_);
  return page ? ToQString(page->Title) : QStringLiteral("Contents");
}

void HelpWindow::ShowContext(int context) {
  const HelpPage* page = FindHelpPage(context);
  // Any number with no page, including one taken from a link, falls back to the contents page.
  if (!page) {
    ShowContentsPage();
    return;
  }
  context_ = page->Context;
  browser_->setHtml(PageHtml(*page));
  // The list's row follows the page, so a page reached by a link is also marked in the list.
  for (int row = 0; row < contents_->count(); ++row)
    if (contents_->item(row)->data(Qt::UserRole).toInt() == context_) contents_->setCurrentRow(row);
}

void HelpWindow::ShowContentsPage() {
  context_ = kContentsEntry;
  QString html = QStringLiteral("<h2>Contents</h2><ul>");
  for (const HelpPage& page : AllHelpPages())
    html += QStringLiteral("<li><a href=\"help:%1\">%2</a></li>")
                .arg(page.Context)
                .arg(ToQString(page.Title).toHtmlEscaped());
  html += QStringLiteral("</ul>");
  browser_->setHtml(html);
  contents_->setCurrentRow(0);
}

}  // namespace vxf::gui
