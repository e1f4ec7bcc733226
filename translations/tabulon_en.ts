<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>AtomicFile</name>
    <message>
        <source>ファイル %1 を作成できません</source>
        <translation>Cannot create file %1</translation>
    </message>
    <message>
        <source>ストリームへの書き込みエラー</source>
        <translation>Error writing to the stream</translation>
    </message>
</context>
<context>
    <name>ColorText</name>
    <message>
        <source>&apos;%1&apos; は整数ではありません</source>
        <translation>&apos;%1&apos; is not an integer</translation>
    </message>
</context>
<context>
    <name>Cp932</name>
    <message>
        <source>コードページ 932 の変換表がありません</source>
        <translation>The code page 932 conversion table is missing</translation>
    </message>
</context>
<context>
    <name>CsvWriter</name>
    <message>
        <source>列 %1 行 %2 のセルの文字「%3」(U+%4) は Shift_JIS で書けません</source>
        <translation>The character &quot;%3&quot; (U+%4) in the cell at column %1, row %2 cannot be written in Shift_JIS</translation>
    </message>
    <message>
        <source>Shift_JIS で書けない文字があります</source>
        <translation>Some characters cannot be written in Shift_JIS</translation>
    </message>
</context>
<context>
    <name>FileErrors</name>
    <message>
        <source>通常のファイルではありません</source>
        <translation>Not a regular file</translation>
    </message>
    <message>
        <source>フォルダがありません</source>
        <translation>No such folder</translation>
    </message>
    <message>
        <source>ファイルがありません</source>
        <translation>No such file</translation>
    </message>
    <message>
        <source>パスの途中にフォルダでないものがあります</source>
        <translation>A part of the path is not a folder</translation>
    </message>
    <message>
        <source>フォルダです</source>
        <translation>Is a folder</translation>
    </message>
    <message>
        <source>アクセス権がありません</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>ディスクがいっぱいです</source>
        <translation>The disk is full</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>File too large</translation>
    </message>
    <message>
        <source>読み取り専用の場所です</source>
        <translation>Read-only location</translation>
    </message>
    <message>
        <source>名前が長すぎます</source>
        <translation>Name too long</translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>シンボリックリンクが循環しています</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <source>入出力エラーです</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>応答がありません</source>
        <translation>No response</translation>
    </message>
    <message>
        <source>システムエラー %1 (%2)</source>
        <translation>System error %1 (%2)</translation>
    </message>
</context>
<context>
    <name>GridShape</name>
    <message>
        <source>グリッドインデックス が範囲を超えています</source>
        <translation>Grid index out of range</translation>
    </message>
</context>
<context>
    <name>HtmlTableReader</name>
    <message>
        <source>貼り付け出来ません: スタイルシートが複雑すぎます</source>
        <translation>Cannot paste: the style sheets are too complex</translation>
    </message>
    <message>
        <source>貼り付け出来ません</source>
        <translation>Cannot paste</translation>
    </message>
</context>
<context>
    <name>InputFile</name>
    <message>
        <source>ファイル %1 は開けません</source>
        <translation>Cannot open file %1</translation>
    </message>
</context>
<context>
    <name>Limits</name>
    <message>
        <source>列数 %1 は上限 %2 を超えています</source>
        <translation>%1 columns exceed the limit of %2</translation>
    </message>
    <message>
        <source>行数 %1 は上限 %2 を超えています</source>
        <translation>%1 rows exceed the limit of %2</translation>
    </message>
    <message>
        <source>セル数 %1 は上限 %2 を超えています</source>
        <translation>%1 cells exceed the limit of %2</translation>
    </message>
    <message>
        <source>%1: 列数の上限は %2 です</source>
        <translation>%1: at most %2 columns are allowed</translation>
    </message>
    <message>
        <source>%1: 行数の上限は %2 です</source>
        <translation>%1: at most %2 rows are allowed</translation>
    </message>
    <message>
        <source>%1: セル数の上限は %2 です</source>
        <translation>%1: at most %2 cells are allowed</translation>
    </message>
    <message>
        <source>幅または高さ %1 は範囲 0～%2 の外です</source>
        <translation>Width or height %1 is outside the range 0 to %2</translation>
    </message>
    <message>
        <source>ファイル %1 は大きすぎます</source>
        <translation>File %1 is too large</translation>
    </message>
    <message>
        <source>ページ数 %1 は上限 %2 を超えています</source>
        <translation>%1 pages exceed the limit of %2</translation>
    </message>
</context>
<context>
    <name>OutputRun</name>
    <message>
        <source>出力処理を開始できません</source>
        <translation>Cannot start the export</translation>
    </message>
</context>
<context>
    <name>PageCutter</name>
    <message>
        <source>ページの大きさは幅、高さとも %1 から %2 までです</source>
        <translation>The page width and height must each be %1 to %2</translation>
    </message>
    <message>
        <source>見出し列のほかに分割する列がありません</source>
        <translation>There are no columns to split besides the heading columns</translation>
    </message>
    <message>
        <source>見出し列がページの幅に収まりません</source>
        <translation>The heading columns do not fit the page width</translation>
    </message>
    <message>
        <source>見出し行のほかに分割する行がありません</source>
        <translation>There are no rows to split besides the heading rows</translation>
    </message>
    <message>
        <source>見出し行がページの高さに収まりません</source>
        <translation>The heading rows do not fit the page height</translation>
    </message>
</context>
<context>
    <name>PageFiles</name>
    <message>
        <source>ファイル %1 を作成できません</source>
        <translation>Cannot create file %1</translation>
    </message>
    <message>
        <source>ファイル %1 を削除できません</source>
        <translation>Cannot delete file %1</translation>
    </message>
</context>
<context>
    <name>PdfDocument</name>
    <message>
        <source>ファイル %1 を作成できません</source>
        <translation>Cannot create file %1</translation>
    </message>
</context>
<context>
    <name>TBackgroundJob</name>
    <message>
        <source>処理中です。終わるまでお待ちください</source>
        <translation>Busy; please wait until the current task ends</translation>
    </message>
</context>
<context>
    <name>TCsvExportForm</name>
    <message>
        <source>CSV形式のエクスポート</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>文字コード</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>UTF-8 (BOM付き)(&amp;U)</source>
        <translation>&amp;UTF-8 (with BOM)</translation>
    </message>
</context>
<context>
    <name>TCsvImportForm</name>
    <message>
        <source>セミコロン</source>
        <translation>Semicolon</translation>
    </message>
    <message>
        <source>タブ</source>
        <translation>Tab</translation>
    </message>
    <message>
        <source>カンマ</source>
        <translation>Comma</translation>
    </message>
    <message>
        <source>CSV形式 (表計算ソフト) のインポート</source>
        <translation>Import CSV (Spreadsheet)</translation>
    </message>
    <message>
        <source>自動</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>文字コード(&amp;C):</source>
        <translation>En&amp;coding:</translation>
    </message>
    <message>
        <source>区切り文字(&amp;S):</source>
        <translation>&amp;Separator:</translation>
    </message>
    <message>
        <source>文字コード: %1</source>
        <translation>encoding: %1</translation>
    </message>
    <message>
        <source>区切り文字: %1</source>
        <translation>separator: %1</translation>
    </message>
    <message>
        <source>自動で判定: %1</source>
        <translation>Detected %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>プレビューは先頭の %1 列までです</source>
        <translation>The preview shows the first %1 columns</translation>
    </message>
    <message>
        <source>&#x3000;</source>
        <translation>  </translation>
    </message>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
</context>
<context>
    <name>TDialogs</name>
    <message>
        <source>メモリが不足しています</source>
        <translation>Out of memory</translation>
    </message>
</context>
<context>
    <name>TDirectoryChooser</name>
    <message>
        <source>フォルダの参照</source>
        <translation>Browse for Folder</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>フォルダ</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>パス</source>
        <translation>Path</translation>
    </message>
</context>
<context>
    <name>TEditCommands</name>
    <message>
        <source>切り取り</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>貼り付け</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>貼り付け出来ません</source>
        <translation>Cannot paste</translation>
    </message>
    <message>
        <source>貼り付け中</source>
        <translation>Pasting</translation>
    </message>
    <message>
        <source>行</source>
        <translation>rows</translation>
    </message>
</context>
<context>
    <name>TFileCommands</name>
    <message>
        <source>新規表を作成しますか？</source>
        <translation>Create a new table?</translation>
    </message>
    <message>
        <source>変更を保存しますか？</source>
        <translation>Save the changes?</translation>
    </message>
    <message>
        <source>作業ファイル(*.tbn)</source>
        <translation>Work files (*.tbn)</translation>
    </message>
    <message>
        <source>CSVファイル(*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>CSVファイル(*.csv);;すべてのファイル(*)</source>
        <translation>CSV files (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>保存中</source>
        <translation>Saving</translation>
    </message>
    <message>
        <source>セル</source>
        <translation>cells</translation>
    </message>
    <message>
        <source>読み込み中</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>バイト</source>
        <translation>bytes</translation>
    </message>
    <message>
        <source>書き出し中</source>
        <translation>Writing</translation>
    </message>
    <message>
        <source>行</source>
        <translation>rows</translation>
    </message>
</context>
<context>
    <name>TFormatCommands</name>
    <message>
        <source>文字色</source>
        <translation>Text Color</translation>
    </message>
    <message>
        <source>背景色</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>フォント</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>フォント サイズ</source>
        <translation>Font Size</translation>
    </message>
    <message>
        <source>太字</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>下線</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>左揃え</source>
        <translation>Align Left</translation>
    </message>
    <message>
        <source>中央揃え</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>右揃え</source>
        <translation>Align Right</translation>
    </message>
</context>
<context>
    <name>TIntInputForm</name>
    <message>
        <source>値を入力して下さい</source>
        <translation>Enter a Value</translation>
    </message>
    <message>
        <source>値</source>
        <translation>Value</translation>
    </message>
</context>
<context>
    <name>TLineCommands</name>
    <message>
        <source>行の追加</source>
        <translation>Add Row</translation>
    </message>
    <message>
        <source>行を追加出来ません</source>
        <translation>Cannot add a row</translation>
    </message>
    <message>
        <source>列の追加</source>
        <translation>Add Column</translation>
    </message>
    <message>
        <source>列を追加出来ません</source>
        <translation>Cannot add a column</translation>
    </message>
    <message>
        <source>行を削除出来ません</source>
        <translation>Cannot delete the row</translation>
    </message>
    <message>
        <source>すべての行の削除は出来ません</source>
        <translation>Cannot delete all rows</translation>
    </message>
    <message>
        <source>選択された行を削除してもよろしいですか?</source>
        <translation>Delete the selected row?</translation>
    </message>
    <message>
        <source>選択した %1 行を削除しますか？</source>
        <translation>Delete the %1 selected rows?</translation>
    </message>
    <message>
        <source>行の削除</source>
        <translation>Delete Rows</translation>
    </message>
    <message>
        <source>列を削除出来ません</source>
        <translation>Cannot delete the column</translation>
    </message>
    <message>
        <source>すべての列の削除は出来ません</source>
        <translation>Cannot delete all columns</translation>
    </message>
    <message>
        <source>選択された列を削除してもよろしいですか?</source>
        <translation>Delete the selected column?</translation>
    </message>
    <message>
        <source>選択した %1 列を削除しますか？</source>
        <translation>Delete the %1 selected columns?</translation>
    </message>
    <message>
        <source>列の削除</source>
        <translation>Delete Columns</translation>
    </message>
    <message>
        <source>行の挿入</source>
        <translation>Insert Rows</translation>
    </message>
    <message>
        <source>行を挿入出来ません</source>
        <translation>Cannot insert rows</translation>
    </message>
    <message>
        <source>列の挿入</source>
        <translation>Insert Columns</translation>
    </message>
    <message>
        <source>列を挿入出来ません</source>
        <translation>Cannot insert columns</translation>
    </message>
    <message>
        <source>列幅の一括変更</source>
        <translation>Set All Column Widths</translation>
    </message>
    <message>
        <source>行の高さの一括変更</source>
        <translation>Set All Row Heights</translation>
    </message>
    <message>
        <source>列幅の変更</source>
        <translation>Column Width</translation>
    </message>
    <message>
        <source>行の高さの変更</source>
        <translation>Row Height</translation>
    </message>
    <message>
        <source>列幅の自動調整</source>
        <translation>Fit Column Widths</translation>
    </message>
    <message>
        <source>行の高さの自動調整</source>
        <translation>Fit Row Heights</translation>
    </message>
    <message>
        <source>自動調整中</source>
        <translation>Fitting</translation>
    </message>
    <message>
        <source>列</source>
        <translation>columns</translation>
    </message>
    <message>
        <source>行</source>
        <translation>rows</translation>
    </message>
    <message>
        <source>削除中</source>
        <translation>Deleting</translation>
    </message>
    <message>
        <source>セル</source>
        <translation>cells</translation>
    </message>
    <message>
        <source>挿入中</source>
        <translation>Inserting</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>タイトル</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>タイトルの変更</source>
        <translation>Change Title</translation>
    </message>
    <message>
        <source>出 力...</source>
        <translation>Output...</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>新規表作成(&amp;N)</source>
        <translation>&amp;New Table</translation>
    </message>
    <message>
        <source>表を開く(&amp;L)...</source>
        <translation>&amp;Open Table...</translation>
    </message>
    <message>
        <source>表の保存(&amp;S)...</source>
        <translation>Save Table &amp;As...</translation>
    </message>
    <message>
        <source>インポート(&amp;I)</source>
        <translation>&amp;Import</translation>
    </message>
    <message>
        <source>CSV形式...</source>
        <translation>CSV...</translation>
    </message>
    <message>
        <source>CSV形式 (表計算ソフト)...</source>
        <translation>CSV (Spreadsheet)...</translation>
    </message>
    <message>
        <source>エクスポート(&amp;E)</source>
        <translation>&amp;Export</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>やり直し(&amp;R)</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>切り取り(&amp;T)</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>コピー(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>貼り付け(&amp;P)</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>テキストのみ貼り付け(&amp;V)</source>
        <translation>Paste Text &amp;Only</translation>
    </message>
    <message>
        <source>クリア(&amp;A)	Del</source>
        <translation>Cle&amp;ar	Del</translation>
    </message>
    <message>
        <source>すべて選択(&amp;L)</source>
        <translation>Select A&amp;ll</translation>
    </message>
    <message>
        <source>列</source>
        <translation>Column</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>挿入</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>背景色</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>セルの色</source>
        <translation>Cell Color</translation>
    </message>
    <message>
        <source>文字色</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>フォントの色</source>
        <translation>Font Color</translation>
    </message>
    <message>
        <source>フォント</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>フォント サイズ</source>
        <translation>Font Size</translation>
    </message>
    <message>
        <source>太</source>
        <translation>B</translation>
    </message>
    <message>
        <source>太字</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>斜</source>
        <translation>I</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>下</source>
        <translation>U</translation>
    </message>
    <message>
        <source>下線</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>左揃え</source>
        <translation>Align Left</translation>
    </message>
    <message>
        <source>中</source>
        <translation>C</translation>
    </message>
    <message>
        <source>中央揃え</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>右</source>
        <translation>R</translation>
    </message>
    <message>
        <source>右揃え</source>
        <translation>Align Right</translation>
    </message>
    <message>
        <source>列の追加</source>
        <translation>Add Column</translation>
    </message>
    <message>
        <source>列の削除</source>
        <translation>Delete Columns</translation>
    </message>
    <message>
        <source>行の追加</source>
        <translation>Add Row</translation>
    </message>
    <message>
        <source>行の削除</source>
        <translation>Delete Rows</translation>
    </message>
    <message numerus="yes">
        <source>%n ページを %1 に出力しました</source>
        <translation>
            <numerusform>%n page written to %1</numerusform>
            <numerusform>%n pages written to %1</numerusform>
        </translation>
    </message>
    <message>
        <source>元に戻す「%1」(&amp;U)</source>
        <translation>&amp;Undo %1</translation>
    </message>
    <message>
        <source>やり直し「%1」(&amp;R)</source>
        <translation>&amp;Redo %1</translation>
    </message>
    <message>
        <source>入力</source>
        <translation>Typing</translation>
    </message>
    <message>
        <source>幅の一括変更</source>
        <comment>column widths</comment>
        <translation>Set All Widths</translation>
    </message>
    <message>
        <source>表</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>セル</source>
        <translation>Cell</translation>
    </message>
    <message>
        <source>出力</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>その他のボタン</source>
        <translation>More Buttons</translation>
    </message>
    <message>
        <source>その他のメニュー</source>
        <translation>More Menus</translation>
    </message>
    <message>
        <source>上書き保存(&amp;O)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>最近使ったファイル(&amp;R)</source>
        <translation>&amp;Recent Files</translation>
    </message>
    <message>
        <source>高さの一括変更</source>
        <translation>Set All Heights</translation>
    </message>
    <message>
        <source>書式(&amp;O)</source>
        <translation>For&amp;mat</translation>
    </message>
    <message>
        <source>太字(&amp;B)</source>
        <translation>&amp;Bold</translation>
    </message>
    <message>
        <source>斜体(&amp;I)</source>
        <translation>&amp;Italic</translation>
    </message>
    <message>
        <source>下線(&amp;U)</source>
        <translation>&amp;Underline</translation>
    </message>
    <message>
        <source>左揃え(&amp;L)</source>
        <translation>Align &amp;Left</translation>
    </message>
    <message>
        <source>中央揃え(&amp;E)</source>
        <translation>C&amp;enter</translation>
    </message>
    <message>
        <source>右揃え(&amp;R)</source>
        <translation>Align &amp;Right</translation>
    </message>
    <message>
        <source>文字色(&amp;C)...</source>
        <translation>Text &amp;Color...</translation>
    </message>
    <message>
        <source>背景色(&amp;K)...</source>
        <translation>&amp;Fill Color...</translation>
    </message>
    <message>
        <source>フォント(&amp;F)...</source>
        <translation>F&amp;ont...</translation>
    </message>
    <message>
        <source>サイズ(&amp;S)...</source>
        <translation>&amp;Size...</translation>
    </message>
    <message>
        <source>代替フォント %1 で表示</source>
        <translation>shown in the substitute font %1</translation>
    </message>
    <message>
        <source>フォント (%1)</source>
        <translation>Font (%1)</translation>
    </message>
    <message>
        <source>無題</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>処理を中止して終了しますか？</source>
        <translation>Stop the current task and quit?</translation>
    </message>
</context>
<context>
    <name>TOkCancelButtons</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TOutputForm</name>
    <message>
        <source>出力ダイアログ</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>出力形式</source>
        <translation>Output Mode</translation>
    </message>
    <message>
        <source>分割（枠優先）</source>
        <translation>Split (frame first)</translation>
    </message>
    <message>
        <source>分割（サイズ優先）</source>
        <translation>Split (size first)</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>Shrink</translation>
    </message>
    <message>
        <source>そのまま</source>
        <translation>As is</translation>
    </message>
    <message>
        <source>分割時の出力ページ順</source>
        <translation>Page Order When Split</translation>
    </message>
    <message>
        <source>開 始...</source>
        <translation>Start...</translation>
    </message>
    <message>
        <source>ﾌﾟﾚﾋﾞｭｰ...</source>
        <translation>Preview...</translation>
    </message>
    <message>
        <source>中 止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>ページ</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>画面サイズ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>指定サイズ</source>
        <translation>Custom size</translation>
    </message>
    <message>
        <source>見出し行</source>
        <translation>Top rows</translation>
    </message>
    <message>
        <source>見出し列</source>
        <translation>Left cols</translation>
    </message>
    <message>
        <source>縦横比を保つ</source>
        <translation>Keep ratio</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>形式</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>番号を桁揃え</source>
        <translation>Pad page numbers</translation>
    </message>
    <message numerus="yes">
        <source>以前の出力ページが %n 個残っています。削除しますか？
</source>
        <translation>
            <numerusform>%n page of an earlier export remains. Delete it?
</numerusform>
            <numerusform>%n pages of an earlier export remain. Delete them?
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>
ほか %n 個</source>
        <translation>
            <numerusform>
and %n more</numerusform>
            <numerusform>
and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>画面の幅</source>
        <translation>Page Width</translation>
    </message>
    <message>
        <source>画面の高さ</source>
        <translation>Page Height</translation>
    </message>
</context>
<context>
    <name>TPreviewForm</name>
    <message>
        <source>ﾌﾟﾚﾋﾞｭｰ画面</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>ページ</source>
        <translation>Page</translation>
    </message>
</context>
<context>
    <name>TProgressForm</name>
    <message>
        <source>出力中</source>
        <translation>Exporting</translation>
    </message>
    <message>
        <source>中 止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>進行状況</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>ページ</source>
        <translation>pages</translation>
    </message>
</context>
<context>
    <name>TQtDialogs</name>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TRecoveryCopy</name>
    <message>
        <source>前回終了しなかった表を復元しますか？</source>
        <translation>Restore the table left open when the program last ended unexpectedly?</translation>
    </message>
</context>
<context>
    <name>TTable</name>
    <message>
        <source>行を追加出来ません</source>
        <translation>Cannot add a row</translation>
    </message>
    <message>
        <source>列を追加出来ません</source>
        <translation>Cannot add a column</translation>
    </message>
    <message>
        <source>行を削除出来ません</source>
        <translation>Cannot delete the row</translation>
    </message>
    <message>
        <source>すべての行の削除は出来ません</source>
        <translation>Cannot delete all rows</translation>
    </message>
    <message>
        <source>列を削除出来ません</source>
        <translation>Cannot delete the column</translation>
    </message>
    <message>
        <source>すべての列の削除は出来ません</source>
        <translation>Cannot delete all columns</translation>
    </message>
</context>
<context>
    <name>TabText</name>
    <message>
        <source>貼り付け出来ません</source>
        <translation>Cannot paste</translation>
    </message>
</context>
<context>
    <name>TableRenderer</name>
    <message>
        <source>表のイメージ (%1 × %2 ピクセル) を作成できません</source>
        <translation>Cannot create the table image (%1 × %2 pixels)</translation>
    </message>
</context>
<context>
    <name>TextEncoding</name>
    <message>
        <source>ファイル %1 の %2 行目に %3 として読めないバイトがあります</source>
        <translation>File %1 has bytes on line %2 that cannot be read as %3</translation>
    </message>
</context>
<context>
    <name>WorkFileReader</name>
    <message>
        <source>要素は単純テキストノードを含んでいません</source>
        <translation>The element does not hold a simple text node</translation>
    </message>
    <message>
        <source>グリッドインデックス が範囲を超えています</source>
        <translation>Grid index out of range</translation>
    </message>
    <message>
        <source>作業ファイルに要素がありません</source>
        <translation>The work file holds no elements</translation>
    </message>
    <message>
        <source>ファイルに XML 文書がありません</source>
        <translation>The file holds no XML document</translation>
    </message>
    <message>
        <source>行: %1</source>
        <translation>Line: %1</translation>
    </message>
</context>
</TS>
