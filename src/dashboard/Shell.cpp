/*
 * Maps the dashboard's pages and period scopes to the texts and picker options it shows. The
 * functions keep no state; each result comes from its arguments, with the live speed text taken
 * from format::whole.
 */
#include "dashboard/Shell.h"

#include "dashboard/Format.h"

QString pageTitle(Page page) {
  switch (page) {
    case Page::overview: return QStringLiteral("Overview");
    case Page::analytics: return QStringLiteral("Analytics");
    case Page::speed: return QStringLiteral("Speed Test");
    case Page::settings: return QStringLiteral("Settings");
  }
  // A page value outside the four enumerators gets an empty title.
  return {};
}

bool pageHasPeriod(Page page) {
  return page == Page::overview || page == Page::analytics;
}

std::vector<Scope> periodOptions(const Scope& current) {
  using K = Scope::Kind;
  std::vector<Scope> options = {Scope::of(K::today), Scope::of(K::yesterday),
                                Scope::of(K::week),  Scope::of(K::month),
                                Scope::of(K::year),  Scope::of(K::all)};
  // A picked day is appended so it still has a segment. Every other kind is already among the six
  // options.
  if (current.kind == K::day) options.push_back(current);
  return options;
}

QString periodLabel(const Scope& scope) {
  switch (scope.kind) {
    // The day's key goes through capitalized too, and a key with no letters comes back unchanged.
    case Scope::Kind::day: return capitalized(scope.key);
    case Scope::Kind::today: return capitalized(QStringLiteral("today"));
    case Scope::Kind::yesterday: return capitalized(QStringLiteral("yesterday"));
    case Scope::Kind::week: return capitalized(QStringLiteral("week"));
    case Scope::Kind::month: return capitalized(QStringLiteral("month"));
    case Scope::Kind::year: return capitalized(QStringLiteral("year"));
    case Scope::Kind::all: return capitalized(QStringLiteral("all time"));
  }
  return {};
}

QString capitalized(const QString& text) {
  QString out;
  out.reserve(text.size());
  // Any whitespace starts a new word. For example, "aLL tIME" becomes "All Time", and "all  time"
  // keeps both spaces.
  bool wordStart = true;
  for (QChar c : text) {
    if (c.isSpace()) {
      out += c;
      wordStart = true;
    } else {
      out += wordStart ? c.toUpper() : c.toLower();
      wordStart = false;
    }
  }
  return out;
}

QString liveSpeedText(double wpm) { return format::whole(wpm); }

QString speedCaption(bool paused) {
  return paused ? QStringLiteral("wpm now \u00B7 paused")
                : QStringLiteral("wpm now");
}
