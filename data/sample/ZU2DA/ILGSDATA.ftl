03955.00 0300-0500 Radio Zambara          Af       English           100     0120S 03650E 000010000 Zambara     
04840.00 0300-0500 Radio Zambara          Af       English           100     0120S 03650E 000010000 Zambara     
05905.00 1600-1700 Voice of Ostland       Eu       English           500     5545N 03740E 000100000 Ostland     
05955.00 0000-2400 Radio Veldhaven        Eu       English           250     5212N 00532E 000100000 Veldhaven   
05955.00 1900-2100 Voice of Hallonia      Eu       English           250     4030N 07400W 000100000 Hallonia    
05975.00 0600-0700 Radio Kestria Intl     Eu       English           250     4150N 01230E 000100000 Kestria     
05975.00 1900-2000 Radio Kestria Intl     Eu       English           250     4150N 01230E 000100000 Kestria     
06005.00 2100-2200 Radio Kestria Intl     Eu       English           250     4150N 01230E 000100000 Kestria     
06040.00 0500-0600 Voice of Aralund       WEu      English           500     6010N 01530E 000100000 Aralund     
06070.00 0700-0900 Nordmark Radio         Eu       German            100     5530N 00930E 000100000 Nordmark    
06090.00 0300-0500 Radio Zambara          Af       English           100     0120S 03650E 000010000 Zambara     
06155.00 1300-1330 Radio Merovia          Eu       English           300     4450N 02030E 000100000 Merovia     
06155.00 1700-1730 Radio Merovia          Eu       English           300     4450N 02030E 000100000 Merovia     
06155.00 2000-2100 Radio Tamsoria         Eu       English           250     3845N 00910W 000100000 Tamsoria    
06195.00 0100-0300 Radio Caldera Internac NAm      Spanish           100     0930N 08400W 110000000 Caldera     
07220.00 0600-0700 Radio Kestria Intl     Eu       English           250     4150N 01230E 000100000 Kestria     
07265.00 1900-2000 Sundaria Broadcasting  Eu       English           250     0130N 10350E 000100000 Sundaria    
07310.00 0500-0600 Voice of Aralund       WEu      English           500     6010N 01530E 000100000 Aralund     
07350.00 0700-0800 Nordmark Radio         Eu       German            100     5530N 00930E 000100000 Nordmark    
07400.00 1600-1700 Voice of Ostland       Eu       English           500     5545N 03740E 000100000 Ostland     
09410.00 1900-2100 Voice of Hallonia      Eu       English           250     4030N 07400W 000100000 Hallonia    
09420.00 0800-0900 Nordmark Radio         Eu       English           100     5530N 00930E 000100000 Nordmark    
09505.00 0600-0700 Radio Kestria Intl     Eu       English           250     4150N 01230E 000100000 Kestria     
09565.00 0000-0100 Radio Tamsoria         SAm      Portuguese        250     3845N 00910W 001000000 Tamsoria    
09580.00 0500-0600 Voice of Aralund       NAm      English           500     6010N 01530E 100000000 Aralund     
09580.00 0800-1100 Radio Austrelle        Pac      English           100     3350S 15110E 000000011 Austrelle   
09580.00 1600-1700 Radio Qasirah          Eu       English           500     2440N 04640E 000100000 Qasirah     
09650.00 0500-0600 Voice of Aralund       WEu      English           500     6010N 01530E 000100000 Aralund     
09700.00 0100-0300 Radio Caldera Internac NAm      Spanish           100     0930N 08400W 110000000 Caldera     
09750.00 1300-1330 Radio Merovia          Eu       English           300     4450N 02030E 000100000 Merovia     
11650.00 0600-0700 Radio Kestria Intl     Eu       English           250     4150N 01230E 000100000 Kestria     
11710.00 0630-0730 Radio Tamsoria         Af       English           250     3845N 00910W 000010000 Tamsoria    
11780.00 0500-0600 Voice of Aralund       NAm      English           500     6010N 01530E 100000000 Aralund     
11955.00 1000-1100 Radio Bel Ondas        Eu       Portuguese        50      2300S 04310W 000100000 Bel Ondas   
12095.00 1400-1500 Radio Qasirah          SAs      English           500     2440N 04640E 000000100 Qasirah     
13650.00 1100-1200 Sundaria Broadcasting  SAs      English           250     0130N 10350E 000000100 Sundaria    
15245.00 0000-0100 Radio Tamsoria         SAm      Portuguese        250     3845N 00910W 001000000 Tamsoria    
15410.00 1100-1200 Sundaria Broadcasting  SAs      English           250     0130N 10350E 000000100 Sundaria    
17770.00 1200-1300 Voice of Ostland       As       English           500     5545N 03740E 000000100 Ostland     
