// A research note that the decoder accepts, the fields of its accepted line and the lines a
// run prints around it, for end-to-end tests of what happens to the files around the notes.
#pragma once

#include <string>

inline const std::string kPauseLine = "请按任意键继续. . .\n";
inline const std::string kSeparatorLine = "────────────────────";
inline const std::string kAcceptedNote =
    "1.业内点评】【2017-09-30】【出处】甲乙证券丙丁科技(600000)2017年三季报点评:Q3业绩持续超预期，"
    "利润2.23亿、2.8亿、33亿元，预计2017-2019年EPS分别为0.5元、0.7元和0.9元，维持买入评级";
// The accepted line without its code.
inline const std::string kAcceptedFields =
    ",2017-09-30,甲乙证券,点评:Q3业绩持续超预期，利润2.23,2017,0.5,0.7,0.9\n";

// The page a server sends with the note: lines broken by <br>, the note closed by a separator.
inline const std::string kServedPage = "<br>" + kAcceptedNote + "<br>" + kSeparatorLine + "<br>";
// The same page as the download stores it.
inline const std::string kStoredPage = "\r\n" + kAcceptedNote + "\r\n" + kSeparatorLine + "\r\n";
