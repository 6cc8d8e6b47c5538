// Sets up a data directory for the nodelist compilation benchmark: TALLYMAN.CFG with the global
// record and one record per net under one network name, written with the record codec (the
// configuration screens would take an afternoon for 800 nets), DOMAIN.DAT naming the network's
// nodelist spec, and an empty POINTNET.DAT.
//
//   compile_setup DATA_DIR NODELIST_SPEC NETWORK NODELIST_FILE   every net of the nodelist
//   compile_setup DATA_DIR NODELIST_SPEC NETWORK - ZONE:NET...   the nets named
//
// The first net becomes the default net.
#include <cstdio>
#include <string>
#include <vector>

#include "common/numbers/number_text.h"
#include "common/records/net_config_record.h"
#include "common/records/record_bytes.h"
#include "platform/files/atomic_file.h"
#include "platform/files/text_file.h"

namespace {

struct Net {
  int16_t zone;
  int16_t net;
};

// Every segment of a nodelist, as the compiler's scan finds them: Zone, Region and Host lines.
std::vector<Net> NetsOfNodelist(const std::string& file) {
  std::vector<Net> nets;
  double zone = 1;
  for (const std::string& line : platform::ReadTextLines(file)) {
    double number = common::NumericValue(line.substr(line.find(',') + 1));
    if (line.starts_with("Zone,")) {
      zone = number;
      nets.push_back({common::RoundToInt16(zone), common::RoundToInt16(zone)});
    } else if (line.starts_with("Host,") || line.starts_with("Region,")) {
      nets.push_back({common::RoundToInt16(zone), common::RoundToInt16(number)});
    }
  }
  return nets;
}

std::string Encoded(const common::NetConfigRecord& record) {
  std::vector<uint8_t> bytes(common::kNetConfigRecordSize);
  common::EncodeNetConfigRecord(record, bytes);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s DATA_DIR NODELIST_SPEC NETWORK NODELIST_FILE|- [ZONE:NET...]\n",
                 argv[0]);
    return 2;
  }
  const std::string data_dir = std::string(argv[1]) + "/";
  const std::string spec = argv[2];
  const std::string network = argv[3];
  std::vector<Net> nets;
  if (std::string(argv[4]) != "-") {
    nets = NetsOfNodelist(argv[4]);
  } else {
    for (int i = 5; i < argc; ++i) {
      std::string text = argv[i];
      size_t colon = text.find(':');
      nets.push_back({common::RoundToInt16(common::NumericValue(text.substr(0, colon))),
                      common::RoundToInt16(common::NumericValue(text.substr(colon + 1)))});
    }
  }
  if (nets.empty()) {
    std::fprintf(stderr, "no nets\n");
    return 2;
  }

  // The defaults of an absent record, as ReadNetConfig builds them for a new net.
  const common::NodeAddress first_net{nets[0].zone, nets[0].net, 0, 0};
  common::NetConfigRecord defaults;
  platform::ReplaceFile(data_dir + common::kConfigFileName, "");
  common::ReadNetConfig(data_dir, first_net.zone_net(), defaults);

  common::NetConfigRecord global = defaults;
  global.key = common::NodeAddress{0, 0, 0, 0};
  global.net_address = first_net;
  std::string config = Encoded(global);
  for (const Net& net : nets) {
    common::NetConfigRecord record = defaults;
    record.key = common::NodeAddress{net.zone, net.net, 0, 0};
    record.net_address = record.key;
    record.domain_name = common::FixedText(network, 40);
    config += Encoded(record);
  }
  platform::ReplaceFile(data_dir + common::kConfigFileName, config);
  platform::ReplaceFile(data_dir + "DOMAIN.DAT", "              << Create a New Network >>\r\n" +
                                                     common::FixedText(network, 14) + spec +
                                                     "\r\n");
  platform::ReplaceFile(data_dir + "POINTNET.DAT",
                        "                << New Translation Entry >>\r\n");
  std::printf("%zu nets configured\n", nets.size());
  return 0;
}
