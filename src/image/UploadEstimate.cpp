/*
 * Turns a block count and a line rate into the upload time text: BaudFactor scales the count,
 * UploadTimeEstimateText rounds it to quarter minutes, and QuarterMinutesText writes larger counts
 * with two significant digits.
 */
#include "image/UploadEstimate.h"

#include <cmath>

namespace vxf {

// Rates without a case of their own, 300 and 14400 among them, get 3.
double BaudFactor(std::uint16_t baudRate) {
  switch (baudRate) {
    case 1200: return 10;
    case 2400: return 5;
    case 4800: return 3;
    case 9600: return 2;
    case 19200: return 1.5;
    case 38400: return 1.1000000000003638;  // the factor as the estimate has always stored it
    case 57600: return 1;
    default: return 3;
  }
}

std::string QuarterMinutesText(std::int64_t quarters, char decimalSeparator) {
  // Work in hundredths of a minute, which a quarter minute always is exactly.
  std::int64_t hundredths = quarters * 25;
  int digits = 1;
  // Counts the decimal digits, then rounds every digit after the second away, a half going up: 225
  // hundredths become 230, shown as 2.3.
  for (std::int64_t v = hundredths; v >= 10; v /= 10) ++digits;
  if (digits > 2) {
    std::int64_t unit = 1;
    for (int i = 0; i < digits - 2; ++i) unit *= 10;
    hundredths = (hundredths + unit / 2) / unit * unit;
  }
  // From 100 minutes on, for example at 450 quarters, 11250 rounds to 11000 and is written as
  // 1.1E2.
  if (hundredths >= 10000) {  // three digits before the separator: scientific form
    std::string text = std::to_string(hundredths);
    std::string result(1, text[0]);
    if (text[1] != '0') result += std::string(1, decimalSeparator) + text[1];
    return result + "E" + std::to_string(text.size() - 3);
  }
  std::string result = std::to_string(hundredths / 100);
  int fraction = static_cast<int>(hundredths % 100);
  if (fraction == 0) return result;
  result += decimalSeparator;
  if (fraction % 10 == 0) return result + std::to_string(fraction / 10);
  return result + (fraction < 10 ? "0" : "") + std::to_string(fraction);
}

std::string UploadTimeEstimateText(std::int32_t blockCount, std::uint16_t baudRate, char decimalSeparator) {
  // 974 blocks at 57600 baud give 1 * 974 / 487 * 2 = 4 quarters, which is one minute and so "
  // about 1 minute".
  double quarters = std::nearbyint(BaudFactor(baudRate) * blockCount / 487 * 2);
  double minutes = quarters / 4;
  if (minutes < 0.8) return " less than 1 minute";
  if (minutes < 1.5) return " about 1 minute";
  return " about " + QuarterMinutesText(static_cast<std::int64_t>(quarters), decimalSeparator) + " minutes";
}

}  // namespace vxf
