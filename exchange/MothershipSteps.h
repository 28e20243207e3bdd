#pragma once

// Step numbers of the mothership exchanges. The other exchanges hold 1..27
// (read-out), 50..56 (map), 100..127 (write), 150..151 (update) and 200
// (command list).
namespace mothershipstep {

enum : int {
    FirstQuery = 210, // 210..217: PKVX,GET,NSHID,0 .. 7, 160 ms apart, status 0
                      //   throughout, so the answers reach the second parser
    LastQuery = 217,
    Fill = 218,         // 200 ms after the last query: the slots go into the window
    FirstSetting = 220, // 220..227: PKVX,SET,NSHID for slots 0 .. 7, the first at
                        //   once, each next one 100 ms after the one before; the
                        //   device does not answer them
    LastSetting = 227,
    FirstCheck = 230, // 230..237: PKVX,GET,NSHID for each slot written, 160 ms
                      //   apart, status 0 (the answers reach the second parser)
    LastCheck = 237,
    Judge = 238, // 200 ms after the last check: the slots read back are
                 //   compared with what was written
};

} // namespace mothershipstep
