#include "HistoryGenerator.h"

#include "store/DayKey.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

namespace bench {

namespace {

// SplitMix64: tiny, fast and identical on every platform and library
// (std:: distributions are not).
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
  int between(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1)); }
  // Index drawn with probability proportional to weights (given as a CDF).
  size_t pick(const std::vector<double>& cdf) {
    const double x = uniform() * cdf.back();
    return static_cast<size_t>(std::upper_bound(cdf.begin(), cdf.end(), x) - cdf.begin());
  }

 private:
  uint64_t state_;
};

std::vector<double> cumulative(const std::vector<double>& weights) {
  std::vector<double> cdf(weights.size());
  double sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) cdf[i] = sum += weights[i];
  return cdf;
}

// Splits `total` over the weights so that the parts add up exactly.
std::vector<int64_t> share(int64_t total, const std::vector<double>& weights, Random& rnd) {
  double sum = 0;
  for (double w : weights) sum += w;
  std::vector<int64_t> parts(weights.size());
  int64_t given = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    const double jitter = 0.8 + 0.4 * rnd.uniform();
    parts[i] = static_cast<int64_t>(std::floor(static_cast<double>(total) * weights[i] / sum * jitter));
    given += parts[i];
  }
  // Fix the remainder on the heaviest slot (the space bar, or mid-afternoon).
  const size_t top = static_cast<size_t>(std::max_element(weights.begin(), weights.end()) - weights.begin());
  parts[top] += total - given;
  if (parts[top] < 0) {  // jitter overshot: fall back to an exact proportional split
    given = 0;
    for (size_t i = 0; i < weights.size(); ++i) given += parts[i] = static_cast<int64_t>(static_cast<double>(total) * weights[i] / sum);
    parts[top] += total - given;
  }
  return parts;
}

std::vector<std::string> makeVocabulary(int size, Random& rnd) {
  // Letter frequencies of English text, a–z.
  const std::vector<double> letters = cumulative({8.2, 1.5, 2.8, 4.3, 12.7, 2.2, 2.0, 6.1, 7.0, 0.15, 0.77, 4.0, 2.4,
                                                  6.7, 7.5, 1.9, 0.1, 6.0, 6.3, 9.1, 2.8, 0.98, 2.4, 0.15, 2.0, 0.07});
  // Lengths 2..16 of distinct words in a large vocabulary.
  const std::vector<double> lengths = cumulative({2, 5, 9, 12, 14, 14, 12, 10, 8, 6, 4, 2, 1, 0.6, 0.4});
  const char* accented[] = {"é", "ü", "ñ", "ß", "ø", "ç"};
  std::unordered_set<std::string> seen;
  std::vector<std::string> words;
  words.reserve(static_cast<size_t>(size));
  while (static_cast<int>(words.size()) < size) {
    const size_t length = 2 + rnd.pick(lengths);
    std::string w;
    for (size_t i = 0; i < length; ++i) w.push_back(static_cast<char>('a' + rnd.pick(letters)));
    if (rnd.uniform() < 0.02) w.replace(rnd.next() % w.size(), 1, accented[rnd.next() % 6]);
    if (seen.insert(w).second) words.push_back(std::move(w));
  }
  // Frequent words tend to be short: order by length with noise, rank = index.
  std::vector<std::pair<double, size_t>> order;
  for (size_t i = 0; i < words.size(); ++i)
    order.push_back({static_cast<double>(words[i].size()) + 6 * rnd.uniform(), i});
  std::sort(order.begin(), order.end());
  std::vector<std::string> ranked;
  ranked.reserve(words.size());
  for (const auto& [_, i] : order) ranked.push_back(std::move(words[i]));
  return ranked;
}

}  // namespace

std::map<QString, Day> generateHistory(const HistoryOptions& options) {
  Random rnd(options.seed);
  const std::vector<std::string> vocabulary = makeVocabulary(options.vocabulary, rnd);
  std::vector<double> zipf(vocabulary.size());
  for (size_t r = 0; r < zipf.size(); ++r) zipf[r] = 1.0 / std::pow(static_cast<double>(r + 1), 1.0);
  const std::vector<double> zipfCdf = cumulative(zipf);

  // Key codes in macOS numbering: letters, digits, punctuation, space,
  // return, delete, modifiers; weights roughly as a typist presses them.
  std::vector<int64_t> codes;
  std::vector<double> codeWeights;
  for (int c = 0; c <= 50; ++c) {
    if (c == 36 || c == 48) continue;
    codes.push_back(c);
    codeWeights.push_back(c <= 17 || (c >= 31 && c <= 46) ? 6.0 : 1.0);
  }
  for (auto [code, weight] : {std::pair{49, 18.0}, {51, 7.0}, {36, 2.0}, {48, 0.5}, {56, 3.0},
                              {60, 0.5}, {55, 1.0}, {59, 0.6}, {58, 0.3}, {123, 0.4}, {124, 0.4},
                              {125, 0.3}, {126, 0.3}, {53, 0.2}, {117, 0.1}}) {
    codes.push_back(code);
    codeWeights.push_back(weight);
  }
  // Presses by hour: a working day with an evening tail.
  const std::vector<double> hourWeights = {0.2, 0.1, 0.05, 0.02, 0.02, 0.05, 0.3, 1.0, 3.0, 6.0, 7.0, 7.0,
                                           4.0, 5.0, 7.0, 7.0, 6.0, 4.0, 2.0, 2.5, 3.0, 2.5, 1.5, 0.6};

  std::map<QString, Day> days;
  const QDate last = *daykey::toDate(options.lastDay);
  std::vector<uint32_t> hits(vocabulary.size(), 0);
  std::vector<uint32_t> touched;
  WordCounts::Builder builder;
  for (int i = options.days - 1; i >= 0; --i) {
    const QString key = daykey::fromDate(last.addDays(-i));
    const int mean = options.distinctPerDay;
    const int distinct = rnd.between(mean * 2 / 3, mean * 4 / 3);
    int64_t tokens = 0, letters = 0;
    touched.clear();
    while (static_cast<int>(touched.size()) < distinct) {
      const size_t r = rnd.pick(zipfCdf);
      if (hits[r]++ == 0) touched.push_back(static_cast<uint32_t>(r));
      ++tokens;
      letters += static_cast<int64_t>(vocabulary[r].size());
    }
    for (uint32_t r : touched) {
      builder.add(vocabulary[r], hits[r]);
      hits[r] = 0;
    }
    Day d;
    d.words = builder.finish();
    const int64_t oneLetter = tokens / 20;  // "a", "I": words but not stored
    d.wordCount = tokens + oneLetter;
    d.chars = letters + oneLetter + d.wordCount;  // plus a space or mark after each word
    d.sentences = d.wordCount / rnd.between(12, 18);
    d.total = d.chars + d.chars / rnd.between(6, 9);  // deletes, modifiers, arrows
    const std::vector<int64_t> perKey = share(d.total, codeWeights, rnd);
    for (size_t k = 0; k < codes.size(); ++k) d.keys[codes[k]] = perKey[k];
    d.hours = share(d.total, hourWeights, rnd);
    d.active = static_cast<double>(d.chars) / (4.0 + 3.0 * rnd.uniform()) + rnd.uniform();
    d.peak = 70.0 + 60.0 * rnd.uniform();
    days.emplace(key, std::move(d));
  }
  return days;
}

}  // namespace bench
